// The entries the host extractor writes: regular files and directories whose names stay
// inside the current directory, whose data it can unpack without a password, and whose
// headers agree about where the data lies. The packer and `tailpack verify` refuse the
// same entries, so that a product they pass always extracts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host_extractor/zip_directory.h"

namespace tailpack {

struct EntryRefusal {
  std::size_t record;  // index into the directory's records
  std::string reason;
};

// Every entry the host extractor would refuse, in the directory's order, with one reason
// each. Nothing of an archive with a refused entry is written.
std::vector<EntryRefusal> HostArchiveRefusals(const CentralDirectory& directory);

}  // namespace tailpack
