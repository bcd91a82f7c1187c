// tailpack screen TEXT -o OUT.BIN
#include <filesystem>
#include <string>

#include "library_io/file_bytes.h"
#include "tailpack/command.h"
#include "tailpack/output_check.h"
#include "tailpack/screen_text.h"

namespace tailpack {
namespace {

// Paths that the command-line parser fills in before the callback runs.
struct ScreenOptions {
  std::filesystem::path text;
  std::filesystem::path output;
};

void MakeScreen(const ScreenOptions& options) {
  // The output is checked against the text path before anything is read or written.
  CheckOutputIsNoInput(options.output, {{"the text", options.text}});
  const Bytes text = ReadFileBytes(options.text);
  // Conversion errors get the text file's name in front, so a message reads "FILE: line L, column
  // C: ..."; nothing is written when the text makes no screen.
  try {
    WriteFileBytes(options.output, ConvertScreenText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())));
  } catch (const ScreenTextError& error) {
    throw ScreenTextError(options.text.string() + ": " + error.what());
  }
}

}  // namespace

void ConfigureScreenCommand(CLI::App& command) {
  // Shared so that the callback, which runs after this function returns, still owns the fields
  // that the options are bound to.
  auto options = std::make_shared<ScreenOptions>();
  command.add_option("text", options->text, "UTF-8 text of up to 25 lines of 80 columns")->required();
  command.add_option("-o,--output", options->output, "Screen image to write (4000 bytes)")->required();
  command.footer(
      "Colour markup: {FG} sets the foreground, {FG,BG} both, {,BG} the background,\n"
      "{} the default light grey on black; {{ writes a brace. Colours are 0-15 or names:\n"
      "black blue green cyan red magenta brown lightgray darkgray lightblue lightgreen\n"
      "lightcyan lightred lightmagenta yellow white.");
  command.callback([options] { MakeScreen(*options); });
}

}  // namespace tailpack
