// The one global state that the installer's parts share.
#ifndef TAILPACK_INSTALL_STATE_H_
#define TAILPACK_INSTALL_STATE_H_

#include <stdint.h>

#include "library/bounded_string.h"
#include "platform/platform.h"

constexpr int16_t kMaxProducts = 7;
constexpr int16_t kCatalogueSlots = kMaxProducts + 1;
constexpr uint16_t kScreenImageSize = 4000;
constexpr uint16_t kCopyBufferSize = 32768;

struct ProductEntry {
  BoundedString<12> base_name;
  BoundedString<40> title;
  int32_t required_bytes;
  BoundedString<20> default_directory;
  BoundedString<12> run_command;
  bool has_checksum;  // the info member names the CRC-32 of the joined pieces
  uint32_t checksum;
};

// Slots numbered 1 to 8: up to seven products and the closing "EXIT" entry.
struct ProductCatalogue {
  ProductEntry slots[kCatalogueSlots];
};

struct InstallState {
  bool test_mode;
  BoundedString<127> own_path;  // the running executable, as the system gives it
  BoundedString<80> source_directory;
  ProductCatalogue catalogue;
  int16_t product_count;  // including the "EXIT" entry
  int16_t choice;
  BoundedString<1> drive;
  BoundedString<80> target_directory;
  uint8_t last_key;
  // Given back to the system while a child program runs; a child that stays
  // resident can keep it from coming back.
  bool has_copy_buffer;
  FarBlock copy_buffer;
  bool has_backdrop;
  FarBlock backdrop;
};

extern InstallState g_state;

// The catalogue entry with the given number (1 to 8).
inline ProductEntry& Product(int16_t number) { return g_state.catalogue.slots[number - 1]; }

#endif  // TAILPACK_INSTALL_STATE_H_
