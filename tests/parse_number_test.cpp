/*
 * Checks ParseNumber against a table of texts and their 32-bit results. Leading spaces and one
 * sign are accepted, and $ starts hexadecimal in either case. Any other character, a trailing
 * space or an overflow gives 0.
 */
#include "library/parse_number.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string text;
  int32_t expected;
};

class ParseNumberTest : public testing::TestWithParam<Case> {};

TEST_P(ParseNumberTest, Converts) {
  const Case& c = GetParam();
  Text text{c.text.data(), static_cast<uint16_t>(c.text.size())};
  EXPECT_EQ(ParseNumber(text), c.expected) << "text: \"" << c.text << "\"";
}

// Hexadecimal wraps into 32 bits, so $FFFFFFFF is -1, and leading zeros add no bits. Decimal is
// range-checked before its sign is applied, so -2147483648 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParseNumberTest,
    testing::Values(
        // Accepted forms.
        Case{"  42", 42}, Case{"+42", 42}, Case{"-42", -42}, Case{"007", 7}, Case{"0", 0},
        Case{"$1F", 31}, Case{"$1f", 31}, Case{"-$10", -16}, Case{"$FFFFFFFF", -1},
        Case{"$80000000", INT32_MIN}, Case{"$7fffffff", INT32_MAX},
        Case{"2147483647", INT32_MAX}, Case{"-2147483647", -INT32_MAX},
        // Overflow: decimal above 2^31 - 1, hexadecimal bits beyond 32.
        Case{"2147483648", 0}, Case{"-2147483648", 0}, Case{"99999999999", 0},
        Case{"$100000000", 0}, Case{"$0FFFFFFFF", -1},
        // Anything else is no number.
        Case{"42 ", 0}, Case{"4 2", 0}, Case{"\t42", 0}, Case{"+ 5", 0}, Case{"- 5", 0},
        Case{"0x10", 0}, Case{"", 0}, Case{"   ", 0}, Case{"+", 0}, Case{"-", 0}, Case{"$", 0},
        Case{"+-1", 0}, Case{"$-1", 0}, Case{"$G", 0}, Case{"1x", 0}, Case{"x", 0},
        Case{"1.5", 0}));

}  // namespace
