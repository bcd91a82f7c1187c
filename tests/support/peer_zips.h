// Other projects' test archives: the folder TAILPACK_PEER_ZIPS names, or shared/peer-zips
// beside the source tree (PEER_ZIPS_DIR, set by the build), where the project keeps them.
#ifndef TAILPACK_TESTS_SUPPORT_PEER_ZIPS_H_
#define TAILPACK_TESTS_SUPPORT_PEER_ZIPS_H_

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path PeerZipsDirectory() {
  const char* set = std::getenv("TAILPACK_PEER_ZIPS");
  return set != nullptr ? std::filesystem::path(set) : std::filesystem::path(PEER_ZIPS_DIR);
}

#endif  // TAILPACK_TESTS_SUPPORT_PEER_ZIPS_H_
