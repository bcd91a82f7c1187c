// The block writer on any cuts, not only the ones the re-coder chooses: every block
// inflates, whichever code it takes, and a block's size is the one its cost said.
#include "deflate/block_writer.h"

#include <gtest/gtest.h>

#include "deflate/block_code.h"
#include "deflate/token_reader.h"
#include "deflate_inputs.h"

namespace deflate_blocks {
namespace {

using deflate_test::Bytes;
using deflate_test::Inflate;
using deflate_test::Inputs;
using deflate_test::LibdeflateStream;

std::vector<Token> TokensOf(const Bytes& data) {
  const Bytes stream = LibdeflateStream(data, 10);
  std::vector<Token> tokens;
  EXPECT_TRUE(ReadTokens(stream.data(), stream.size(), tokens));
  return tokens;
}

TEST(BlockWriterTest, BlocksCutAnywhereInflateToTheData) {
  // Cuts every few tokens put blocks of all three kinds at every bit offset.
  for (const std::size_t every : {1, 7, 100, 1000000}) {
    for (const auto& input : Inputs()) {
      SCOPED_TRACE(std::string(input.name) + ", a block every " + std::to_string(every) + " tokens");
      const std::vector<Token> tokens = TokensOf(input.data);
      std::vector<std::size_t> starts;
      for (std::size_t at = 0; at < tokens.size(); at += every) starts.push_back(at);
      EXPECT_EQ(Inflate(WriteBlocks(tokens, input.data.data(), starts), input.data.size()), input.data);
    }
  }
}

TEST(BlockWriterTest, AOneBlockStreamIsAsLongAsItsCostSays) {
  for (const auto& input : Inputs()) {
    SCOPED_TRACE(input.name);
    const std::vector<Token> tokens = TokensOf(input.data);
    SymbolCounts counts;
    for (const Token token : tokens) AddToken(counts, token);
    const std::uint64_t bits =
        std::min({MakeDynamicCode(counts).bits, FixedBlockBits(counts), StoredBlockBits(counts.bytes, 0)});
    EXPECT_EQ(WriteBlocks(tokens, input.data.data(), {0}).size(), (bits + 7) / 8);
  }
}

}  // namespace
}  // namespace deflate_blocks
