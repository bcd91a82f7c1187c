// The fields of a ZIP entry that describe its file rather than its data: the name as
// stored, the system it was made on, the attributes and the DOS date and time.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

namespace tailpack {

struct DosDateTime {
  std::uint16_t date = 0;
  std::uint16_t time = 0;
};

// The time as MS-DOS stamps a file: local time, in two-second steps (an odd second is
// rounded up, so that the stamp is never older than the file), and held to the years
// DOS can write, 1980 to 2107.
DosDateTime ToDosDateTime(std::time_t time);

// The name as MS-DOS takes it from a program: ASCII letters upper case. Everything else
// is kept, for the DOS name rule to judge.
std::string DosStoredName(std::string name);

// The MS-DOS attributes of a file or directory: directory, or archive for a file (it has
// not been backed up since it was written); read-only for a file whose owner may not
// write it; hidden when asked.
std::uint8_t DosAttributes(bool directory, mode_t mode, bool hidden);

}  // namespace tailpack
