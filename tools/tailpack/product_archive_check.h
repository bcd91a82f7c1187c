// The archive that each product's pieces join into, checked as its extractor checks it
// before writing anything: by the DOS extractor's rule when the pieces make an MS-DOS
// program, by the host extractor's otherwise. An archive the extractor would refuse or
// cannot read means the product never installs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tailpack/verify.h"

namespace tailpack {

// An error for each product in `bases` whose joined pieces hold no archive its extractor
// would extract whole. Products whose pieces are missing are left to the piece checks.
std::vector<Finding> CheckProductArchives(std::span<const std::uint8_t> file, const std::vector<std::string>& bases);

}  // namespace tailpack
