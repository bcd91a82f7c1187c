// Seconds since 1970 of a date and time in the local time zone, the time DOS keeps: what
// a file's modification time is set to, or compared with, in tests of DOS dates.
#pragma once

#include <ctime>

namespace test_support {

inline std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace test_support
