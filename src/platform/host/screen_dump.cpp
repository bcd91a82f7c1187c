// The screen as text: for the dump a finished run leaves for process tests.
#include <fstream>

#include "platform/host/host.h"

namespace host {

std::string ScreenText() {
  std::string text;
  for (int row = 0; row < kScreenRows; ++row) {
    std::string bytes;
    for (int column = 0; column < kScreenColumns; ++column) {
      bytes += static_cast<char>(ScreenCell(column, row).character);
    }
    text += cp437::Utf8FromCp437(bytes);
    text += '\n';
  }
  return text;
}

bool WriteScreenDump(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << ScreenText();
  return static_cast<bool>(out.flush());
}

}  // namespace host
