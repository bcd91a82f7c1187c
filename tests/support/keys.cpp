/*
 * Builds key scripts one byte at a time. Each method appends to bytes_ and returns the object
 * itself, so calls can be chained, and each extended key goes in as a 0 followed by its scan code.
 */
#include "support/keys.h"

#include <stdexcept>

namespace test_platform {

Keys& Keys::Text(std::string_view text) {
  for (char c : text) bytes_.push_back(static_cast<uint8_t>(c));
  return *this;
}

Keys& Keys::Byte(uint8_t byte) {
  bytes_.push_back(byte);
  return *this;
}

// Enter, Esc, Backspace and Ctrl+C are the control codes 13, 27, 8 and 3.
Keys& Keys::Enter() { return Byte(13); }
Keys& Keys::Esc() { return Byte(27); }
Keys& Keys::Backspace() { return Byte(8); }
Keys& Keys::CtrlC() { return Byte(3); }

Keys& Keys::Extended(uint8_t scan_code) {
  bytes_.push_back(0);
  bytes_.push_back(scan_code);
  return *this;
}

Keys& Keys::Up() { return Extended(72); }
Keys& Keys::Down() { return Extended(80); }
Keys& Keys::Left() { return Extended(75); }
Keys& Keys::Right() { return Extended(77); }
Keys& Keys::PageUp() { return Extended(73); }
Keys& Keys::PageDown() { return Extended(81); }
Keys& Keys::Home() { return Extended(71); }
Keys& Keys::End() { return Extended(79); }
Keys& Keys::Insert() { return Extended(82); }
Keys& Keys::Delete() { return Extended(83); }

Keys& Keys::F(int number) {
  // Only F1 to F10 have consecutive scan codes, starting at 59, so any other number throws instead
  // of producing a wrong code.
  if (number < 1 || number > 10) throw std::invalid_argument("function keys are F1 to F10");
  // F1 gives 58 + 1 = 59, and F10 gives 68.
  return Extended(static_cast<uint8_t>(58 + number));
}

}  // namespace test_platform
