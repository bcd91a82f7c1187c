// The re-coder on libdeflate's streams: what it writes inflates to the same bytes, is
// smaller where the blocks want other cuts, and is refused where it would not be smaller;
// streams that are no deflate are left alone.
#include "deflate/reblock.h"

#include <gtest/gtest.h>

#include "deflate/token_reader.h"
#include "deflate_inputs.h"

namespace deflate_blocks {
namespace {

using deflate_test::Bytes;
using deflate_test::Inflate;
using deflate_test::Inputs;
using deflate_test::LibdeflateStream;

TEST(ReblockTest, WhatItWritesInflatesToTheSameBytesAndIsSmaller) {
  for (const int level : {1, 6, 10, 12}) {
    for (const auto& input : Inputs()) {
      SCOPED_TRACE(std::string(input.name) + " at level " + std::to_string(level));
      const Bytes original = LibdeflateStream(input.data, level);
      const Bytes again = Reblock(input.data.data(), input.data.size(), original.data(), original.size());
      if (again.empty()) continue;
      EXPECT_LT(again.size(), original.size());
      EXPECT_EQ(Inflate(again, input.data.size()), input.data);
    }
  }
}

TEST(ReblockTest, TextAndNoiseInTurnsComeOutSmaller) {
  const auto inputs = Inputs();
  const Bytes& turns = inputs.back().data;
  for (const int level : {6, 10}) {
    const Bytes original = LibdeflateStream(turns, level);
    EXPECT_FALSE(Reblock(turns.data(), turns.size(), original.data(), original.size()).empty()) << level;
  }
}

TEST(ReblockTest, LeavesAloneWhatIsNoStreamOfTheData) {
  const Bytes data = deflate_test::BytesOf(deflate_test::Manual(5000));
  const Bytes stream = LibdeflateStream(data, 10);
  const struct {
    const char* name;
    Bytes stream;
    std::size_t size;
  } cases[] = {
      {"cut short", Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(stream.size() / 2)), data.size()},
      {"block type 3", {0x07, 0x00}, data.size()},
      {"stored length without its complement", {0x01, 0x05, 0x00, 0x05, 0x00, 'a', 'b', 'c', 'd', 'e'}, 5},
      {"stream of fewer bytes than the data", stream, data.size() + 1},
      {"nothing", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Reblock(data.data(), c.size, c.stream.data(), c.stream.size()).empty());
  }
  std::vector<Token> tokens;
  EXPECT_FALSE(ReadTokens(cases[0].stream.data(), cases[0].stream.size(), tokens));
}

TEST(ReblockTest, TheTokenReaderStopsAtItsLimit) {
  // A stored block and a coded one, each read with room for all its tokens and for one
  // fewer.
  const Bytes stored = LibdeflateStream(deflate_test::BytesOf(PseudoRandomBytes(300, 5)), 0);
  const Bytes coded = LibdeflateStream(deflate_test::BytesOf(deflate_test::Manual(2000)), 6);
  ASSERT_EQ(stored[0] & 6, 0);
  ASSERT_NE(coded[0] & 6, 0);
  for (const Bytes& stream : {stored, coded}) {
    std::vector<Token> tokens;
    ASSERT_TRUE(ReadTokens(stream.data(), stream.size(), tokens));
    const std::size_t count = tokens.size();
    tokens.clear();
    EXPECT_TRUE(ReadTokens(stream.data(), stream.size(), tokens, count));
    tokens.clear();
    EXPECT_FALSE(ReadTokens(stream.data(), stream.size(), tokens, count - 1));
    EXPECT_LT(tokens.size(), count);
  }
}

}  // namespace
}  // namespace deflate_blocks
