// tailpack preview INPUT [-o OUT.png] [--terminal] [--member NAME] [--screen NAME] [--product N] [--font PSF]...
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "library_io/file_bytes.h"
#include "library_io/library_reader.h"
#include "tailpack/command.h"
#include "tailpack/command_line.h"
#include "tailpack/console_font.h"
#include "tailpack/installer_screens.h"
#include "tailpack/manifest.h"
#include "tailpack/output_check.h"
#include "tailpack/png_file.h"
#include "tailpack/screen_render.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// Filled by CLI11 through ConfigurePreviewCommand and read once by Preview; product stays 1 unless
// --product is given, and Preview treats any other value as the option having been used.
struct PreviewOptions {
  fs::path input;
  fs::path output;
  bool terminal = false;
  std::optional<std::string> member;
  std::optional<std::string> screen;
  std::size_t product = 1;
  std::vector<fs::path> fonts;
};

// Compares lower-cased, so "Demo.TOML" is a manifest; every other input goes to LoadScreen.
bool IsManifest(const fs::path& input) {
  std::string extension = input.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".toml";
}

// The screen an input shows: an installer's member read as the installer reads it (the
// 4000 bytes from the member's first byte, whatever its recorded size), a 4000-byte
// screen image, or screen markup.
ScreenImage LoadScreen(const PreviewOptions& options) {
  const Bytes file = ReadFileBytes(options.input);
  const std::string member = options.member.value_or("INSTALL.BIN");
  ScreenImage screen{};
  try {
    const Library library = ReadLibrary(file);
    // Searches from the back, so of two entries with one name the later one is shown.
    const auto entry = std::find_if(library.entries.rbegin(), library.entries.rend(),
                                    [&](const MemberEntry& e) { return e.name == member; });
    if (entry == library.entries.rend())
      throw std::runtime_error(options.input.string() + ": no member " + member);
    // An offset equal to the file size passes and copies nothing, leaving a zero-filled screen.
    if (entry->offset < 0 || std::uint64_t(entry->offset) > file.size())
      throw std::runtime_error(options.input.string() + ": member " + member + " lies outside the file");
    // Copies at most one screen's worth; a member 1000 bytes before the file's end copies 1000
    // bytes and the rest of the screen stays zero.
    const std::size_t available = std::min<std::size_t>(screen.size(), file.size() - std::size_t(entry->offset));
    std::copy_n(file.begin() + entry->offset, available, screen.begin());
    return screen;
  } catch (const LibraryError&) {
    // Not an installer.
  }
  // Only a file that is not a library is tried as a raw image, and only at exactly the screen's
  // size.
  if (file.size() == screen.size()) {
    std::copy(file.begin(), file.end(), screen.begin());
    return screen;
  }
  try {
    // The last reading: the whole file as markup text, whose error is reported together with the
    // two readings that failed.
    return ConvertScreenText(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  } catch (const ScreenTextError& error) {
    throw std::runtime_error(
        options.input.string() +
        ": neither an installer nor a 4000-byte screen image, and as screen markup: " +
        error.what());
  }
}

// The screens of a manifest's installer, as the installer draws them; only the one named
// by --screen when it is given.
std::vector<CapturedScreen> ManifestScreens(const PreviewOptions& options) {
  ManifestOverrides overrides;
  overrides.screens_only = true;
  const Manifest manifest = ReadManifest(options.input, overrides);
  // Asking for the notice of a manifest without one is an error; other names that match no
  // captured screen just leave the list empty.
  if (options.screen == "notice" && !manifest.notice_screen)
    throw std::runtime_error(options.input.string() + " has no notice_screen to show");
  std::vector<CapturedScreen> screens = InstallerScreens(manifest, options.product);
  if (options.screen)
    std::erase_if(screens, [&](const CapturedScreen& screen) { return screen.name != *options.screen; });
  return screens;
}

// docs/demo.png gives docs/demo-menu.png for the menu.
fs::path PictureFile(const fs::path& output, const std::string& screen) {
  return output.parent_path() / (output.stem().string() + "-" + screen + output.extension().string());
}

void Preview(const PreviewOptions& options) {
  // All usage errors are raised before the input is read.
  if (options.output.empty() && !options.terminal)
    throw UsageError("give -o FILE.png for a picture, or --terminal");
  const bool manifest = IsManifest(options.input);
  if (manifest && options.member)
    throw UsageError("--member picks a screen of an installer; for a manifest give --screen");
  // --product 1 on a non-manifest input cannot be told from the default and passes.
  if (!manifest && (options.screen || options.product != 1))
    throw UsageError("--screen and --product are for a manifest (.toml)");

  std::vector<CapturedScreen> screens;
  if (manifest)
    screens = ManifestScreens(options);
  else
    screens.push_back({"", LoadScreen(options)});

  std::vector<fs::path> pictures;
  if (!options.output.empty()) {
    // Every picture path is checked against the input and each font before anything is drawn, so a
    // picture never overwrites a file it is made from.
    std::vector<InputFile> inputs = {{"the input", options.input}};
    for (const fs::path& font : options.fonts) inputs.push_back({"the font", font});
    for (const CapturedScreen& screen : screens) {
      pictures.push_back(manifest ? PictureFile(options.output, screen.name) : options.output);
      CheckOutputIsNoInput(pictures.back(), inputs);
    }
  }
  if (options.terminal) {
    for (const CapturedScreen& screen : screens) {
      // Headings are printed only when a manifest gives several screens.
      if (screens.size() > 1) std::cout << "The " << screen.name << " screen:\n";
      std::cout << TerminalScreen(screen.cells);
    }
    std::cout << std::flush;
  }
  // The font is loaded only when a picture is written; a terminal-only run needs none.
  if (pictures.empty()) return;
  const CellFont font = LoadCellFont(options.fonts.empty() ? DefaultConsoleFonts() : options.fonts);
  for (std::size_t i = 0; i < screens.size(); ++i)
    WriteFileBytes(pictures[i], EncodePng(kPreviewWidth, kPreviewHeight, RenderScreen(screens[i].cells, font)));
}

}  // namespace

void ConfigurePreviewCommand(CLI::App& command) {
  // Shared so that the options outlive this function: the callback keeps its own pointer.
  auto options = std::make_shared<PreviewOptions>();
  command
      .add_option("input", options->input,
                  "A manifest (.toml), an installer, a 4000-byte screen image or a screen markup text")
      ->required();
  command.add_option("-o,--output", options->output,
                     "PNG picture to write: 640x400, 8x16 VGA glyphs; for a manifest, each screen's name "
                     "is put before .png (demo.png: demo-menu.png, ...)");
  command.add_flag("-t,--terminal", options->terminal, "Show the screen in this terminal (24-bit colour, UTF-8)");
  command.add_option("-m,--member", options->member,
                     "Which member of an installer: INSTALL.BIN (the title backdrop, the default) or "
                     "INSTALL.MSG (the notice)");
  command
      .add_option("-s,--screen", options->screen, "For a manifest: only this screen")
      ->check(CLI::IsMember(std::vector<std::string>(kInstallerScreenNames.begin(), kInstallerScreenNames.end())));
  command.add_option("-p,--product", options->product, "For a manifest: the product the run installs, from 1")
      ->check(CLI::Range(std::size_t(1), std::size_t(7)))
      ->capture_default_str();
  command.add_option("--font", options->fonts,
                     "8x16 PSF console font with a Unicode table; several are searched in order "
                     "(default: Uni2-VGA16 and FullGreek-VGA16 from /usr/share/consolefonts)");
  command.footer(
      "For a manifest the installer itself draws its screens over the title screen: the notice,\n"
      "the menu, the destination dialog and the success screen, as a user meets them when\n"
      "installing the product with every offer taken. Blinking cells are shown in their visible\n"
      "phase on the background of the low three bits.");
  command.callback([options] { Preview(*options); });
}

}  // namespace tailpack
