// Places in a TOML text and the check of a table's keys: the manifest's messages point
// at the misspelt key and at the very character of a string that cannot be kept.
#include "tailpack/toml_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tailpack {
namespace {

// "LINE:COLUMN", as the messages write a place.
std::string Place(SourcePosition at) { return std::to_string(at.line) + ":" + std::to_string(at.column); }

struct DistanceCase {
  const char* a;
  const char* b;
  std::size_t distance;
};

void PrintTo(const DistanceCase& c, std::ostream* os) { *os << '"' << c.a << "\" to \"" << c.b << '"'; }

class EditDistances : public testing::TestWithParam<DistanceCase> {};

TEST_P(EditDistances, CountEachInsertionDeletionAndReplacementAndAreSymmetric) {
  EXPECT_EQ(EditDistance(GetParam().a, GetParam().b), GetParam().distance);
  EXPECT_EQ(EditDistance(GetParam().b, GetParam().a), GetParam().distance);
}

INSTANTIATE_TEST_SUITE_P(Table, EditDistances,
                         testing::Values(DistanceCase{"", "", 0}, DistanceCase{"title", "title", 0},
                                         DistanceCase{"", "base", 4}, DistanceCase{"title_scren", "title_screen", 1},
                                         DistanceCase{"base", "bose", 1}, DistanceCase{"titel", "title", 2},
                                         DistanceCase{"kitten", "sitting", 3}, DistanceCase{"files", "ti", 4}));

constexpr std::array<std::string_view, 3> kAllowed{"base", "title", "files"};

TEST(UnknownKeys, AreReportedAtTheKeyWithTheNearestAllowedOneOrTheList) {
  const toml::table table = toml::parse(
      "base = 1\n"
      "  titel = 2\n"  // two edits from "title": suggested
      "tle = 3\n"
      "ti = 4\n");  // three edits from the nearest: the list
  auto unknown = UnknownKeys(table, kAllowed, " in product 1");
  std::sort(unknown.begin(), unknown.end(), [](const auto& a, const auto& b) { return a.first.line < b.first.line; });
  ASSERT_EQ(unknown.size(), 3u);
  EXPECT_EQ(Place(unknown[0].first), "2:3");
  EXPECT_EQ(unknown[0].second, "unknown key \"titel\" in product 1; did you mean \"title\"?");
  EXPECT_EQ(Place(unknown[1].first), "3:1");
  EXPECT_EQ(unknown[1].second, "unknown key \"tle\" in product 1; did you mean \"title\"?");
  EXPECT_EQ(Place(unknown[2].first), "4:1");
  EXPECT_EQ(unknown[2].second, "unknown key \"ti\" in product 1; the keys are base, title, files");
}

TEST(UnknownKeys, AreNoneWhenEveryKeyIsAllowed) {
  const toml::table table = toml::parse("title = 'Game'\nfiles = 'game'\n");
  EXPECT_TRUE(UnknownKeys(table, kAllowed, "").empty());
}

struct PlaceCase {
  const char* name;
  std::string source;
  SourcePosition value_at;  // where the string value starts
  std::size_t offset;       // into the string's text
  const char* place;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlacesInStrings : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlacesInStrings, AreFoundByReadingTheStringAsWritten) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(Place(PlaceInString(c.source, c.value_at, c.offset)), c.place);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacesInStrings,
    testing::Values(
        PlaceCase{"basic_string", "k = \"abc\"", {1, 5}, 2, "1:8"},
        PlaceCase{"on_a_later_line", "a = 1\nk = \"xy\"", {2, 5}, 1, "2:7"},
        // Columns count characters, offsets count bytes: the character after the one of
        // each length is found.
        PlaceCase{"two_and_three_byte_characters", "k = \"\xC3\xA9\xE2\x82\xAC" "ab\"", {1, 5}, 6, "1:9"},
        PlaceCase{"four_byte_character", "k = \"\xF0\x9F\x98\x80" "ab\"", {1, 5}, 5, "1:8"},
        PlaceCase{"escape_of_one_byte", "k = \"\\tab\"", {1, 5}, 2, "1:9"},
        PlaceCase{"escape_of_two_bytes", "k = \"\\u00E9ab\"", {1, 5}, 3, "1:13"},
        PlaceCase{"escape_of_three_bytes", "k = \"\\u20ACab\"", {1, 5}, 4, "1:13"},
        PlaceCase{"escape_of_four_bytes", "k = \"\\U0001F600ab\"", {1, 5}, 5, "1:17"},
        PlaceCase{"two_digit_escape", "k = \"\\x41b\"", {1, 5}, 1, "1:10"},
        PlaceCase{"literal_string_keeps_backslashes", "k = 'a\\tb'", {1, 5}, 3, "1:9"},
        PlaceCase{"multi_line_string_drops_its_first_line_end", "k = \"\"\"\nab\"\"\"", {1, 5}, 1, "2:2"},
        PlaceCase{"multi_line_string_drops_a_first_crlf", "k = \"\"\"\r\nab\"\"\"", {1, 5}, 1, "2:2"},
        PlaceCase{"line_ending_backslash_drops_the_white_space", "k = \"\"\"a\\\n   bc\"\"\"", {1, 5}, 2, "2:5"},
        PlaceCase{"multi_line_literal_string_keeps_inner_line_ends", "k = '''\nx\ny'''", {1, 5}, 2, "3:1"},
        // Where the place cannot be told, the value's own.
        PlaceCase{"no_string_there", "k = 12", {1, 5}, 1, "1:5"},
        PlaceCase{"text_ends_first", "k = \"ab\"", {1, 5}, 10, "1:5"}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

struct QuotedCase {
  const char* name;
  std::string source;
  SourcePosition at;
  std::optional<std::string_view> text;
};

void PrintTo(const QuotedCase& c, std::ostream* os) { *os << c.name; }

class QuotedTexts : public testing::TestWithParam<QuotedCase> {};

TEST_P(QuotedTexts, AreTheTextBetweenTheQuotesAroundThePlace) {
  EXPECT_EQ(QuotedTextAround(GetParam().source, GetParam().at), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuotedTexts,
    testing::Values(QuotedCase{"escape_in_a_path", "k = \"GAMES\\GALAXY\"", {1, 11}, "GAMES\\GALAXY"},
                    QuotedCase{"after_a_multi_byte_character", "a = 1\nk = \"\xC3\xA9\\G\" # \"", {2, 7},
                               "\xC3\xA9\\G"},
                    QuotedCase{"no_closing_quote", "k = \"abc", {1, 6}, std::nullopt},
                    QuotedCase{"no_quote_before_the_place", "k = 'abc' \"x\"", {1, 6}, std::nullopt},
                    QuotedCase{"no_such_line", "k = \"abc\"", {3, 1}, std::nullopt}),
    [](const testing::TestParamInfo<QuotedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tailpack
