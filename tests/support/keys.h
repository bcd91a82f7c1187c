// Key scripts for the test platform, written the way a user types them:
//   Keys().Text("1").Enter().Down().Esc()
// Extended keys become 0 and their scan code, as the PC keyboard gives them.
#ifndef TAILPACK_TESTS_SUPPORT_KEYS_H_
#define TAILPACK_TESTS_SUPPORT_KEYS_H_

#include <stdint.h>

#include <string_view>
#include <vector>

namespace test_platform {

class Keys {
 public:
  Keys() = default;
  // Each byte of the text as one key (code page 437; "\r" is Enter).
  Keys& Text(std::string_view text);
  Keys& Byte(uint8_t byte);
  Keys& Enter();
  Keys& Esc();
  Keys& Backspace();
  Keys& CtrlC();
  // Extended keys.
  Keys& Up();
  Keys& Down();
  Keys& Left();
  Keys& Right();
  Keys& PageUp();
  Keys& PageDown();
  Keys& Home();
  Keys& End();
  Keys& Insert();
  Keys& Delete();
  Keys& F(int number);  // F1 to F10
  Keys& Extended(uint8_t scan_code);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace test_platform

#endif  // TAILPACK_TESTS_SUPPORT_KEYS_H_
