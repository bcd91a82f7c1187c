#include "deflate/reblock.h"

#include <algorithm>

#include "deflate/block_split.h"
#include "deflate/block_writer.h"
#include "deflate/token_reader.h"

namespace deflate_blocks {

namespace {

// Tokens take four bytes each; a stream of more is left as it is, so that a file of
// literals does not take four times its size again.
constexpr std::size_t kMaxTokens = std::size_t{16} << 20;

}  // namespace

std::vector<std::uint8_t> Reblock(const std::uint8_t* data, std::size_t size, const std::uint8_t* deflated,
                                  std::size_t deflated_size) {
  std::vector<Token> tokens;
  tokens.reserve(std::min(deflated_size, kMaxTokens));
  if (!ReadTokens(deflated, deflated_size, tokens, kMaxTokens)) return {};
  std::size_t covered = 0;
  for (const Token token : tokens) covered += token.distance == 0 ? 1 : token.length;
  if (covered != size) return {};
  std::vector<std::uint8_t> stream = WriteBlocks(tokens, data, ChooseBlocks(tokens));
  if (stream.size() >= deflated_size) return {};
  return stream;
}

}  // namespace deflate_blocks
