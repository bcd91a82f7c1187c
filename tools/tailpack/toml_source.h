// Places in a TOML text and the keys of its tables, for messages that point at the
// mistake: the key someone misspelt, the character of a string that cannot be kept.
#pragma once

#include <toml++/toml.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tailpack/source_position.h"

namespace tailpack {

// Where a node, a key or a parse error starts. Columns count characters.
SourcePosition PositionOf(const toml::source_region& region);

// The single-character insertions, deletions and replacements that turn a into b.
std::size_t EditDistance(std::string_view a, std::string_view b);

// A message for each key of the table that is not in allowed, at the key:
// "unknown key "K"" and `where`, then the allowed key within two edits ("did you mean")
// or, when none is that near, all of them.
std::vector<std::pair<SourcePosition, std::string>> UnknownKeys(const toml::table& table,
                                                                std::span<const std::string_view> allowed,
                                                                const std::string& where);

// The place of the character that starts `offset` bytes into the text of the string
// value at value_at in source, found by reading the string as TOML writes it: quotes,
// escapes and line-ending backslashes. value_at itself when no string starts there or
// the text ends before the offset.
SourcePosition PlaceInString(std::string_view source, SourcePosition value_at, std::size_t offset);

// The text between the double quotes around `at` on its line: from the last quote at or
// before its column to the next one. Nothing when there are no such quotes.
std::optional<std::string_view> QuotedTextAround(std::string_view source, SourcePosition at);

}  // namespace tailpack
