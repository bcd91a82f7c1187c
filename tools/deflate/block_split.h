// Where a run of tokens is best cut into deflate blocks: each block has a code of its own,
// which pays for its header where the data changes character.
#pragma once

#include <cstddef>
#include <vector>

#include "deflate/deflate_symbols.h"

namespace deflate_blocks {

// The token indices where blocks begin, the first 0. A block is cut in two where an
// estimate of the two halves' costs is least, searched on a grid of the tokens, and the
// cut is kept when the halves' exact costs are below the whole's; then each half the same.
std::vector<std::size_t> ChooseBlocks(const std::vector<Token>& tokens);

}  // namespace deflate_blocks
