// The product catalogue: the products the menu offers, read from the info
// members, and the closing "EXIT" entry.
#ifndef TAILPACK_LIBRARY_CATALOGUE_H_
#define TAILPACK_LIBRARY_CATALOGUE_H_

#include <stdint.h>

#include "library/bounded_string.h"
#include "library/format.h"

constexpr int16_t kCatalogueSlots = kMaxProducts + 1;

// An info member may hold a tenth line, "CRC32 " and eight hexadecimal digits:
// the CRC-32 of the product's joined archive pieces. A reader of nine lines
// never sees it.
constexpr char kChecksumTag[] = "CRC32 ";
constexpr uint16_t kChecksumTagLength = 6;
constexpr uint16_t kChecksumDigits = 8;

struct ProductEntry {
  BoundedString<kMemberNameCapacity> base_name;
  BoundedString<kTitleCapacity> title;
  int32_t required_bytes;
  BoundedString<kDirectoryCapacity> default_directory;
  BoundedString<kRunCommandCapacity> run_command;
  bool has_checksum;  // the info member names the CRC-32 of the joined pieces
  uint32_t checksum;
};

// Slots numbered 1 to 8: up to seven products and the closing "EXIT" entry.
struct ProductCatalogue {
  ProductEntry slots[kCatalogueSlots];
};

enum class CatalogueRead : uint8_t {
  kRead,
  kDamagedMember,  // an info member's entry could not be opened
  kNoProducts,     // no info member carries the signature
};

// Reads the info members in directory order into the catalogue's slots, up to
// seven products, then adds the "EXIT" entry; *count, the slots filled, counts
// it. Reading stops at the first info member that cannot be opened, with *count
// the slots filled until then. Reads through the library's one shared position.
CatalogueRead ReadCatalogue(ProductCatalogue& catalogue, int16_t* count);

#endif  // TAILPACK_LIBRARY_CATALOGUE_H_
