// libarchive's text for the last error of a reader or writer. Some failures come without
// one (a damaged central directory can end the reading with ARCHIVE_FATAL and no message),
// and a null text must never reach a string.
#pragma once

#include <archive.h>

#include <string>

namespace tailpack {

inline std::string ArchiveErrorText(archive* handle) {
  const char* text = archive_error_string(handle);
  return text != nullptr ? text : "unreadable archive data";
}

}  // namespace tailpack
