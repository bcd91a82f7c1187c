// The one global state that the installer's parts share.
#ifndef TAILPACK_INSTALL_STATE_H_
#define TAILPACK_INSTALL_STATE_H_

#include <stdint.h>

#include "library/bounded_string.h"
#include "library/catalogue.h"
#include "platform/platform.h"

constexpr uint16_t kCopyBufferSize = 32768;

struct InstallState {
  bool test_mode;
  BoundedString<127> own_path;  // the running executable, as the system gives it
  BoundedString<80> source_directory;
  ProductCatalogue catalogue;
  int16_t product_count;  // including the "EXIT" entry
  int16_t choice;
  BoundedString<1> drive;
  BoundedString<80> target_directory;
  uint8_t last_key;  // the last key the notice screen or the menu read
  // Taken and given back through HoldCopyBuffer and ReleaseCopyBuffer.
  bool has_copy_buffer;
  FarBlock copy_buffer;
};

extern InstallState g_state;

// The catalogue entry with the given number (1 to 8).
inline ProductEntry& Product(int16_t number) { return g_state.catalogue.slots[number - 1]; }

#endif  // TAILPACK_INSTALL_STATE_H_
