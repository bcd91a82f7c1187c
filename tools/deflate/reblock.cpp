#include "deflate/reblock.h"

#include "deflate/block_split.h"
#include "deflate/block_writer.h"
#include "deflate/token_reader.h"

namespace deflate_blocks {

std::vector<std::uint8_t> Reblock(const std::uint8_t* data, std::size_t size, const std::uint8_t* deflated,
                                  std::size_t deflated_size) {
  std::vector<Token> tokens;
  tokens.reserve(deflated_size);
  if (!ReadTokens(deflated, deflated_size, tokens)) return {};
  std::size_t covered = 0;
  for (const Token token : tokens) covered += token.distance == 0 ? 1 : token.length;
  if (covered != size) return {};
  std::vector<std::uint8_t> stream = WriteBlocks(tokens, data, ChooseBlocks(tokens));
  if (stream.size() >= deflated_size) return {};
  return stream;
}

}  // namespace deflate_blocks
