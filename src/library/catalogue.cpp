/*
 * Fills the catalogue from the library members that the "X00" search finds, one product slot per
 * member. Each member is read as nine lines, then an optional checksum line. A member whose first
 * line is not "TDS" gives its slot back to the next member. The "EXIT" entry follows the last
 * product unless a member failed to open or no product was found.
 */
#include "library/catalogue.h"

#include "library/member_library.h"
#include "library/parse_number.h"

namespace {

void ReadInfoMember(ProductEntry& product, BoundedString<kSignatureCapacity>& signature) {
  Assign(signature, TextOf(ReadMemberLine()));
  Assign(product.title, TextOf(ReadMemberLine()));
  // The skipped lines and numbers are still read, so that the position ends after the ninth line.
  ReadMemberLine();  // version
  product.required_bytes = ReadMemberNumber();
  Assign(product.default_directory, TextOf(ReadMemberLine()));
  Assign(product.run_command, TextOf(ReadMemberLine()));
  ReadMemberLine();  // document name
  ReadMemberNumber();
  ReadMemberNumber();
}

// The checksum line after the nine, taken only when it lies wholly inside the
// member: the bytes that follow a member of nine lines are another member's.
void ReadChecksum(Text name, ProductEntry& product) {
  product.has_checksum = false;
  if (MemberBytesLeft(name) <= 0) return;
  MemberLine line = ReadMemberLine();
  // A negative count after the read means the line ran into the next member, so it is ignored.
  if (MemberBytesLeft(name) < 0 || line.length != kChecksumTagLength + kChecksumDigits) return;
  if (!TextEqual(TextPart(TextOf(line), 0, kChecksumTagLength), TextOf(kChecksumTag))) return;
  uint32_t value = 0;
  for (uint16_t i = kChecksumTagLength; i < line.length; ++i) {
    int digit = HexDigit(line.chars[i]);
    if (digit < 0) return;
    // Each digit shifts the value four bits left: "1A" gives 0x1, then 0x1A, which is 26.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  product.checksum = value;
  product.has_checksum = true;
}

}  // namespace

CatalogueRead ReadCatalogue(ProductCatalogue& catalogue, int16_t* count) {
  int16_t filled = 0;
  CatalogueRead result = CatalogueRead::kRead;
  MemberName name = FindFirstMember(TextOf("X00"));
  while (name.length > 0 && filled < kMaxProducts) {
    ProductEntry& product = catalogue.slots[filled++];
    // Dropping the last four characters removes the extension: "GAME.X00" gives "GAME".
    Assign(product.base_name, TextPart(TextOf(name), 0, name.length >= 4 ? name.length - 4 : 0));

    bool opened = OpenMember(TextOf(name));
    if (!opened) {
      result = CatalogueRead::kDamagedMember;
      break;
    }
    BoundedString<kSignatureCapacity> signature;
    ReadInfoMember(product, signature);
    ReadChecksum(TextOf(name), product);
    // Lowering filled lets the next member overwrite this slot.
    if (!TextEqual(TextOf(signature), TextOf("TDS"))) --filled;

    name = FindNextMember();
  }
  if (result == CatalogueRead::kRead && filled == 0) result = CatalogueRead::kNoProducts;
  if (result == CatalogueRead::kRead) {
    ProductEntry& exit_entry = catalogue.slots[filled++];
    Assign(exit_entry.base_name, "EXIT");
    Clear(exit_entry.title);
    exit_entry.required_bytes = 0;
    Clear(exit_entry.default_directory);
    Clear(exit_entry.run_command);
    exit_entry.has_checksum = false;
  }
  *count = filled;
  return result;
}
