// Directory entries, directories and drives.
#include "platform/dos/dos_calls.h"
#include "platform/platform.h"

namespace {

// The disk transfer area that find-first fills; only success is used.
uint8_t search_record[43];

}  // namespace

bool FindFirstEntry(const char* path, uint8_t attributes) {
  DosRegisters set_area{0x1A00, 0, 0, NearOffset(search_record)};
  CallDos(set_area);
  DosRegisters r{0x4E00, 0, attributes, NearOffset(path)};
  return CallDos(r);
}

bool MakeDirectory(const char* path) {
  DosRegisters r{0x3900, 0, 0, NearOffset(path)};
  return CallDos(r);
}

bool SetCurrentDirectory(const char* path) {
  DosRegisters r{0x3B00, 0, 0, NearOffset(path)};
  return CallDos(r);
}

void SelectDrive(uint8_t drive) {
  DosRegisters r{0x0E00, 0, 0, drive};
  CallDos(r);
}

uint8_t CurrentDrive() {
  DosRegisters r{0x1900, 0, 0, 0};
  CallDos(r);
  return static_cast<uint8_t>(r.ax);
}

uint8_t ActiveDriveOf(uint8_t drive) {
  // Get logical drive map (DOS 3.2 and later) asks the driver, not the disk.
  // AL is 0 when the drive has no other letter, else the letter in use (1 is A).
  DosRegisters r{0x440E, static_cast<uint16_t>(drive + 1), 0, 0};
  if (!CallDos(r) || (r.ax & 0xFF) == 0) return drive;
  return static_cast<uint8_t>((r.ax & 0xFF) - 1);
}

int32_t DiskFreeBytes(uint8_t drive_number) {
  // AX sectors per cluster (FFFFh: no such drive), BX free clusters, CX bytes
  // per sector. The product wraps like a signed 32-bit number.
  DosRegisters r{0x3600, 0, 0, drive_number};
  CallDos(r);
  if (r.ax == 0xFFFF) return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(r.ax) * r.bx * r.cx);
}
