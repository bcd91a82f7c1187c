// A place in a text file, as messages name it: "FILE:LINE:COLUMN".
#pragma once

namespace tailpack {

struct SourcePosition {
  int line = 0;  // 0: no place in the file (a default or a command-line value)
  int column = 0;
};

}  // namespace tailpack
