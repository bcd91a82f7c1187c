// tailpack try INSTALLER [--dos] [--keys FILE] [--list] [--keep]
//
// Meets an installer as a user does: on a scratch floppy (A:) beside an empty scratch hard
// disk (C:), the host installer in this terminal or the MS-DOS one in DOSBox. Afterwards it
// tells what landed on C: and how the installer ended, and ends with the installer's exit
// code. The disks of a run that failed stay for a look.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "charset/code_page_437.h"
#include "library/format.h"
#include "library_io/file_bytes.h"
#include "tailpack/command.h"
#include "tailpack/command_line.h"
#include "tailpack/key_script.h"
#include "tailpack/program_directory.h"

extern char** environ;

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// A headless run that takes longer has hung: DOSBox itself never ends on its own.
constexpr int kHeadlessSeconds = 120;
constexpr std::size_t kDumpRecord = 4 + kScreenImageSize;  // kind, exit code, cursor, cells

struct TryOptions {
  fs::path installer;
  bool dos = false;
  std::optional<fs::path> keys;
  bool list = false;  // every file on C:, not just their count
  bool keep = false;  // the scratch disks, also after a run that went well
};

// How a program run ended.
struct Ending {
  bool finished = false;  // false: stopped after the time allowed
  int exit_code = -1;     // -1 when a signal ended it
  int signal = 0;
};

// Runs argv[0] (looked up in PATH) in directory and waits for it. Output goes to log when
// one is named, else to this terminal; time_limit 0 waits as long as it takes.
Ending RunProgram(const std::vector<std::string>& argv, const fs::path& directory, const fs::path& log,
                  const std::vector<std::string>& environment, int time_limit) {
  std::cout.flush();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start " + argv[0]);
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(127);
    if (!log.empty()) {
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, STDOUT_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
      }
    }
    // The scratch disks are the drives: none of the user's own drive variables apply.
    std::vector<std::string> names;
    for (char** variable = environ; *variable != nullptr; ++variable)
      if (std::string_view(*variable).starts_with("TAILPACK_DRIVE_"))
        names.emplace_back(*variable, std::string_view(*variable).find('='));
    for (const std::string& name : names) unsetenv(name.c_str());
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(time_limit);
  int status = 0;
  while (true) {
    const pid_t done = waitpid(child, &status, time_limit == 0 ? 0 : WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) throw std::runtime_error("lost " + argv[0]);
    if (time_limit != 0 && std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return {};
    }
    if (time_limit != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (WIFSIGNALED(status)) return {true, -1, WTERMSIG(status)};
  return {true, WEXITSTATUS(status), 0};
}

fs::path MakeScratch() {
  std::string pattern = (fs::temp_directory_path() / "tailpack-try-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder in " + pattern);
  const fs::path scratch = pattern;
  fs::create_directory(scratch / "A");
  fs::create_directory(scratch / "C");
  return scratch;
}

std::string DosText(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// Runs the installer from A: and writes its exit code to D:\EXITCODE.TXT; "if errorlevel N"
// holds for N and above, so the ladder tests from the top.
std::string TryBatch(bool window) {
  std::string batch = "@echo off\na:\nINSTALL.EXE\n";
  for (int code = 255; code >= 0; --code)
    batch += "if errorlevel " + std::to_string(code) + " goto code" + std::to_string(code) + "\n";
  for (int code = 255; code >= 0; --code)
    batch += ":code" + std::to_string(code) + "\necho " + std::to_string(code) + " >D:\\EXITCODE.TXT\ngoto done\n";
  batch += ":done\n";
  if (window) batch += "echo.\necho The installer has ended. Type the commands it showed; exit leaves DOSBox.\n";
  return batch;
}

// The text screen of a dump record as UTF-8 lines, without trailing blanks and rows.
std::string ScreenText(std::string_view record) {
  std::string text;
  std::size_t kept = 0;
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (int column = 0; column < 80; ++column) line += record[4 + 2 * (row * 80 + column)];
    // Bytes 00h and FFh show as blanks too.
    line.erase(line.find_last_not_of(std::string_view(" \0\xFF", 3)) + 1);
    text += cp437::Utf8FromCp437(line) + "\n";
    if (!line.empty()) kept = text.size();
  }
  return text.substr(0, kept);
}

// KEYFEED.EXE, which types the keys in a headless run; the DOS build puts it beside the stubs.
fs::path KeyFeeder() { return ProgramDirectory() / "dos" / "KEYFEED.EXE"; }

struct DosRun {
  Ending ending;
  std::optional<int> exit_code;  // from the batch file's ladder
  std::string last_screen;       // headless only
  bool keys_ran_out = false;
};

// The keys of --keys as KEYFEED takes them, or nothing for a DOSBox window. Everything
// that can stop the try-out is checked before the scratch disks are made.
std::optional<std::string> PrepareDosBox(const TryOptions& options) {
  bool dosbox = false;
  for (std::string_view path = std::getenv("PATH") ? std::getenv("PATH") : ""; !dosbox && !path.empty();) {
    const std::size_t colon = std::min(path.find(':'), path.size());
    dosbox = access((fs::path(path.substr(0, colon)) / "dosbox").c_str(), X_OK) == 0;
    path.remove_prefix(std::min(colon + 1, path.size()));
  }
  if (!dosbox) throw std::runtime_error("dosbox is not installed (Debian package dosbox)");
  if (!options.keys) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
      throw std::runtime_error("no display for a DOSBox window: give --keys FILE to run the installer headless");
    return std::nullopt;
  }
  if (!fs::is_regular_file(KeyFeeder()))
    throw std::runtime_error(KeyFeeder().string() + " does not exist: make dos builds it");
  const Bytes script = ReadFileBytes(*options.keys);
  try {
    return BiosKeys(std::string_view(reinterpret_cast<const char*>(script.data()), script.size()));
  } catch (const KeyScriptError& error) {
    throw std::runtime_error(options.keys->string() + ", " + error.what());
  }
}

DosRun TryInDosBox(const std::optional<std::string>& keys, const fs::path& scratch) {
  const bool window = !keys;
  // D: holds the helpers, so that A: and C: hold only the installer and what it wrote.
  const fs::path helpers = scratch / "D";
  fs::create_directory(helpers);
  const std::string batch = DosText(TryBatch(window));
  WriteFileBytes(helpers / "TRY.BAT", Bytes(batch.begin(), batch.end()));
  std::string configuration = "[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n";
  std::vector<std::string> argv = {"dosbox", "-conf", (scratch / "dosbox.conf").string(), "-c",
                                   "mount a \"" + (scratch / "A").string() + "\" -t floppy", "-c",
                                   "mount c \"" + (scratch / "C").string() + "\"", "-c",
                                   "mount d \"" + helpers.string() + "\""};
  std::vector<std::string> environment;
  std::size_t key_count = 0;
  if (!window) {
    key_count = keys->size() / 2;
    WriteFileBytes(helpers / "KEYS.BIN", Bytes(keys->begin(), keys->end()));
    fs::copy_file(KeyFeeder(), helpers / "KEYFEED.EXE");
    configuration += "[cpu]\ncycles=max\n[mixer]\nnosound=true\n";
    argv.insert(argv.end(), {"-c", "D:\\KEYFEED.EXE D:\\KEYS.BIN D:\\SCREENS.BIN"});
    environment = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
  }
  argv.insert(argv.end(), {"-c", "call D:\\TRY.BAT"});
  if (!window) argv.insert(argv.end(), {"-c", "exit"});
  WriteFileBytes(scratch / "dosbox.conf", Bytes(configuration.begin(), configuration.end()));

  DosRun run;
  run.ending = RunProgram(argv, scratch, scratch / "dosbox.log", environment, window ? 0 : kHeadlessSeconds);
  if (fs::is_regular_file(helpers / "EXITCODE.TXT")) {
    const Bytes code = ReadFileBytes(helpers / "EXITCODE.TXT");
    run.exit_code = std::atoi(std::string(code.begin(), code.end()).c_str());
  }
  if (!window && fs::is_regular_file(helpers / "SCREENS.BIN")) {
    const Bytes dumps = ReadFileBytes(helpers / "SCREENS.BIN");
    const std::string_view records(reinterpret_cast<const char*>(dumps.data()), dumps.size());
    std::size_t key_reads = 0;
    for (std::size_t at = 0; at + kDumpRecord <= records.size(); at += kDumpRecord) {
      if (records[at] == 'K') ++key_reads;
      run.last_screen = ScreenText(records.substr(at, kDumpRecord));
    }
    run.keys_ran_out = key_reads > key_count;
  }
  return run;
}

Ending TryOnHost(const fs::path& installer, const fs::path& scratch) {
  std::cout << "A: is " << (scratch / "A").string() << ", C: is " << (scratch / "C").string() << "\n";
  // A: is the installer's own folder, C: the folder it is started in.
  return RunProgram({installer.string()}, scratch / "C", {}, {}, 0);
}

// What the installer left on C:: the count of files and their total size, and with list
// each of them (and each empty folder) as a DOS path with its size.
void ReportDriveC(const fs::path& drive, bool list) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::uintmax_t files = 0;
  std::uintmax_t bytes = 0;
  std::uintmax_t empty_folders = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(drive)) {
    std::string name = entry.path().lexically_relative(drive).string();
    std::replace(name.begin(), name.end(), '/', '\\');
    if (entry.is_directory() && fs::is_empty(entry.path())) {
      ++empty_folders;
      lines.emplace_back("C:\\" + name + "\\", "");
    } else if (!entry.is_directory()) {
      ++files;
      bytes += entry.file_size();
      lines.emplace_back("C:\\" + name, std::to_string(entry.file_size()) + " bytes");
    }
  }
  if (lines.empty()) {
    std::cout << "Nothing was installed on C:.\n";
    return;
  }
  std::cout << "Installed on C: " << files << (files == 1 ? " file, " : " files, ") << bytes << " bytes";
  if (empty_folders > 0)
    std::cout << ", " << empty_folders << (empty_folders == 1 ? " empty folder" : " empty folders");
  std::cout << (list ? "\n" : " (--list names them)\n");
  if (!list) return;
  std::sort(lines.begin(), lines.end());
  std::size_t width = 0;
  for (const auto& [name, size] : lines) width = std::max(width, name.size());
  for (const auto& [name, size] : lines)
    std::cout << "  " << name << std::string(width - name.size() + 2, ' ') << size << "\n";
}

void Try(const TryOptions& options) {
  const Bytes installer = ReadFileBytes(options.installer);
  const bool dos_program = installer.size() >= 2 && installer[0] == 'M' && installer[1] == 'Z';
  if (options.dos && !dos_program)
    throw std::runtime_error(options.installer.string() + " is no MS-DOS program: leave out --dos for a host installer");
  if (!options.dos && dos_program)
    throw std::runtime_error(options.installer.string() + " is an MS-DOS installer: add --dos to run it in DOSBox");
  if (!options.dos && access(options.installer.c_str(), X_OK) != 0)
    throw std::runtime_error(options.installer.string() + " is not executable (chmod +x)");

  const std::optional<std::string> keys = options.dos ? PrepareDosBox(options) : std::nullopt;
  const fs::path scratch = MakeScratch();
  const fs::path copy = scratch / "A" / (options.dos ? fs::path("INSTALL.EXE") : options.installer.filename());
  fs::copy_file(options.installer, copy);

  Ending ending;
  std::optional<int> exit_code;
  if (options.dos) {
    std::cout << "DOSBox: A: is " << (scratch / "A").string() << ", C: is " << (scratch / "C").string()
              << (options.keys ? "; keys from " + options.keys->string() : std::string("")) << "\n";
    const DosRun run = TryInDosBox(keys, scratch);
    ending = run.ending;
    exit_code = run.exit_code;
    if (!run.last_screen.empty()) std::cout << "The last screen:\n" << run.last_screen << "\n";
    if (run.keys_ran_out)
      std::cout << "The installer asked for more keys than " << options.keys->string()
                << " holds; the next key read was answered with Ctrl-Break.\n";
  } else {
    ending = TryOnHost(copy, scratch);
    if (ending.exit_code == 127) throw std::runtime_error("cannot run " + copy.string());
    if (ending.finished && ending.signal == 0) exit_code = ending.exit_code;
  }

  ReportDriveC(scratch / "C", options.list);
  if (options.dos)
    std::cout << "DOSBox shows neither the dates nor the attributes (read-only, hidden) of the files it\n"
                 "writes into a folder: a real MS-DOS disk gets the archive's.\n";
  if (!ending.finished)
    std::cout << "DOSBox did not end within " << kHeadlessSeconds << " seconds and was stopped.\n";
  else if (ending.signal != 0)
    std::cout << "The installer was ended by signal " << ending.signal << ".\n";
  if (exit_code)
    std::cout << "The installer ended with exit code " << *exit_code << ".\n";
  else if (ending.finished && options.dos)
    std::cout << "The installer did not end: DOSBox was left while it ran.\n";

  const bool failed = exit_code != 0;  // no exit code at all is a failure too
  if (failed || options.keep) {
    std::string quoted = scratch.string();  // for the shell, in single quotes
    for (std::size_t at = 0; (at = quoted.find('\'', at)) != std::string::npos; at += 4)
      quoted.replace(at, 1, "'\\''");
    std::cout << "The scratch disks A and C stay in " << scratch.string() << " for a look; remove them with\n  rm -r '"
              << quoted << "'\n";
  } else {
    fs::remove_all(scratch);
  }
  // The installer's exit code is the try-out's: a script sees a failed installation.
  if (failed) throw CommandExit{exit_code ? *exit_code : ending.signal != 0 ? 128 + ending.signal : 1};
}

}  // namespace

void ConfigureTryCommand(CLI::App& command) {
  auto options = std::make_shared<TryOptions>();
  command.add_option("installer", options->installer, "Installer to try: the host build, or with --dos the MS-DOS one")
      ->required()
      ->check(CLI::ExistingFile);
  CLI::Option* dos = command.add_flag("--dos", options->dos, "Run the MS-DOS installer in DOSBox");
  command
      .add_option("--keys", options->keys,
                  "Run DOSBox headless and type these keys (text: characters, {Enter}, {Esc}, {Down}, ...)")
      ->check(CLI::ExistingFile)
      ->needs(dos);
  command.add_flag("--list", options->list, "Name every file installed on C:, not just their count and size");
  command.add_flag("--keep", options->keep, "Keep the scratch disks also when the installer ended with exit code 0");
  command.footer(
      "Copies the installer onto a scratch floppy folder, drive A:, beside an empty scratch\n"
      "hard disk folder, drive C:, and starts it: the host installer in this terminal, the\n"
      "MS-DOS one in a DOSBox window (or headless with --keys, printing the last screen).\n"
      "Then it counts what was installed on C: (--list names it), prints the installer's exit\n"
      "code and ends with it. The scratch folders are removed after exit code 0; after any\n"
      "other ending, or with --keep, they stay and their place is printed.\n"
      "See tools/README.md for the keys.");
  command.callback([options] { Try(*options); });
}

}  // namespace tailpack
