// The keys that `tailpack try --keys` types into the DOS installer, written as text:
//
//   {Space}2{Enter}{Enter}{Enter}yy
//   {Esc}{Esc}
//
// Every character is typed as itself (printable ASCII, on a US keyboard); names in braces
// type the other keys: {Enter} {Esc} {Space} {Tab} {Backspace} {Up} {Down} {Left} {Right}
// {PgUp} {PgDn} {Home} {End} {F1} ... {F10}. "{{" types a brace. Line ends only end lines.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tailpack {

// A key text that names no keys; what() starts with "line L, column C: ".
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The keys as the keyboard BIOS hands them out, two bytes each: the character (0 for an
// extended key) and the scan code.
std::string BiosKeys(std::string_view script);

}  // namespace tailpack
