// A name that fits where a distributor's name does not: the packer's refusals of names
// that are no DOS names say what a fitting one would be.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tailpack {

// The path with every component made an upper-case 8.3 name: letters upper-cased,
// spaces and characters that DOS names cannot hold left out, the part before the last dot
// cut to 8 characters and the part after it to 3; leading dots (the mark of a hidden file
// on Unix) are dropped. Separators ('/' or '\') stay as they are. Nothing when that makes
// no name the DOS name rule accepts (an empty component, a device name) or changes nothing.
std::optional<std::string> FittingDosName(std::string_view path);


}  // namespace tailpack
