// tailpack preview INPUT [-o OUT.png] [--terminal] [--member NAME] [--font PSF]...
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "library_io/file_bytes.h"
#include "library_io/library_reader.h"
#include "tailpack/command.h"
#include "tailpack/command_line.h"
#include "tailpack/console_font.h"
#include "tailpack/output_check.h"
#include "tailpack/png_file.h"
#include "tailpack/screen_render.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

struct PreviewOptions {
  fs::path input;
  fs::path output;
  bool terminal = false;
  std::string member = "INSTALL.BIN";
  std::vector<fs::path> fonts;
};

// The screen an input shows: an installer's member read as the installer reads it (the
// 4000 bytes from the member's first byte, whatever its recorded size), a 4000-byte
// screen image, or screen markup.
ScreenImage LoadScreen(const PreviewOptions& options) {
  const Bytes file = ReadFileBytes(options.input);
  ScreenImage screen{};
  try {
    const Library library = ReadLibrary(file);
    const auto entry = std::find_if(library.entries.rbegin(), library.entries.rend(),
                                    [&](const MemberEntry& e) { return e.name == options.member; });
    if (entry == library.entries.rend())
      throw std::runtime_error(options.input.string() + ": no member " + options.member);
    if (entry->offset < 0 || std::uint64_t(entry->offset) > file.size())
      throw std::runtime_error(options.input.string() + ": member " + options.member + " lies outside the file");
    const std::size_t available = std::min<std::size_t>(screen.size(), file.size() - std::size_t(entry->offset));
    std::copy_n(file.begin() + entry->offset, available, screen.begin());
    return screen;
  } catch (const LibraryError&) {
    // Not an installer.
  }
  if (file.size() == screen.size()) {
    std::copy(file.begin(), file.end(), screen.begin());
    return screen;
  }
  try {
    return ConvertScreenText(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  } catch (const ScreenTextError& error) {
    throw std::runtime_error(
        options.input.string() +
        ": neither an installer nor a 4000-byte screen image, and as screen markup: " + error.what());
  }
}

void Preview(const PreviewOptions& options) {
  if (options.output.empty() && !options.terminal)
    throw UsageError("give -o FILE.png for a picture, or --terminal");
  if (!options.output.empty()) {
    std::vector<InputFile> inputs = {{"the input", options.input}};
    for (const fs::path& font : options.fonts) inputs.push_back({"the font", font});
    CheckOutputIsNoInput(options.output, inputs);
  }
  const ScreenImage screen = LoadScreen(options);
  if (options.terminal) std::cout << TerminalScreen(screen) << std::flush;
  if (options.output.empty()) return;
  const CellFont font = LoadCellFont(options.fonts.empty() ? DefaultConsoleFonts() : options.fonts);
  WriteFileBytes(options.output, EncodePng(kPreviewWidth, kPreviewHeight, RenderScreen(screen, font)));
}

}  // namespace

void ConfigurePreviewCommand(CLI::App& command) {
  auto options = std::make_shared<PreviewOptions>();
  command.add_option("input", options->input, "An installer, a 4000-byte screen image or a screen markup text")
      ->required();
  command.add_option("-o,--output", options->output, "PNG picture to write: 640x400, 8x16 VGA glyphs");
  command.add_flag("-t,--terminal", options->terminal, "Show the screen in this terminal (24-bit colour, UTF-8)");
  command
      .add_option("-m,--member", options->member,
                  "Which member of an installer: INSTALL.BIN (the title "
                  "backdrop) or INSTALL.MSG (the notice)")
      ->capture_default_str();
  command.add_option("--font", options->fonts,
                     "8x16 PSF console font with a Unicode table; several are searched in order "
                     "(default: Uni2-VGA16 and FullGreek-VGA16 from /usr/share/consolefonts)");
  command.footer("Blinking cells are shown in their visible phase on the background of the low three bits.");
  command.callback([options] { Preview(*options); });
}

}  // namespace tailpack
