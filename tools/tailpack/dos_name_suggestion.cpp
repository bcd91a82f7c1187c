/*
 * Builds the suggested DOS name for a path. The path is split into components, each with the run
 * of separators that follows it, and each component is cut down to upper-case 8.3 characters. The
 * joined result then goes through the DOS name rule's own check. A suggestion is returned only
 * when that check finds no fault and the result differs from the input.
 */
#include "tailpack/dos_name_suggestion.h"

#include <algorithm>
#include <vector>

#include "dos_extractor/dos_name_rule.h"

namespace tailpack {
namespace {

constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The characters of a DOS name, upper-cased; everything else is left out.
std::string NameCharacters(std::string_view text, std::size_t limit) {
  std::string kept;
  for (const char c : text) {
    // The limit caps the characters kept, not those read, so "abcdefghij" with limit 8 gives
    // "ABCDEFGH".
    if (kept.size() == limit) break;
    if (c >= 'a' && c <= 'z')
      kept += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kPunctuation.find(c) != std::string_view::npos)
      kept += c;
  }
  return kept;
}

std::string FittingComponent(std::string_view component) {
  while (component.starts_with('.')) component.remove_prefix(1);
  // rfind takes the last dot: "a.b.txt" gives the name part "a.b", whose dot is dropped as no name
  // character, so the result is "AB.TXT". With no dot, substr(0, npos) keeps the whole component.
  const std::size_t dot = component.rfind('.');
  std::string name = NameCharacters(component.substr(0, dot), 8);
  if (dot != std::string_view::npos) {
    const std::string extension = NameCharacters(component.substr(dot + 1), 3);
    if (!extension.empty()) name += "." + extension;
  }
  return name;
}

// The components and the separators behind them.
std::vector<std::pair<std::string_view, std::string_view>> Components(std::string_view path) {
  std::vector<std::pair<std::string_view, std::string_view>> parts;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::size_t after = end;
    while (after < path.size() && IsSeparator(path[after])) ++after;
    parts.emplace_back(path.substr(start, end - start), path.substr(end, after - end));
    start = after;
  }
  return parts;
}

}  // namespace

std::optional<std::string> FittingDosName(std::string_view path) {
  std::string fitting;
  for (const auto& [component, separators] : Components(path)) {
    fitting += FittingComponent(component);
    // A run of separators such as "//" is cut to its first one.
    fitting += separators.substr(0, 1);
  }
  const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(fitting.size(), 0xFFFF));
  const DosNameCheck check = CheckDosName(fitting.data(), length);
  if (check.fault != DosNameFault::kNone || fitting == path) return std::nullopt;
  return fitting;
}

}  // namespace tailpack
