// The extractor's lines on standard output.
#ifndef TAILPACK_TOOLS_DOS_EXTRACTOR_SAY_H_
#define TAILPACK_TOOLS_DOS_EXTRACTOR_SAY_H_

// Writes the texts as one line. Control characters, which an entry name may
// hold and a console driver such as ANSI.SYS would obey, show as '?'.
void Say(const char* a, const char* b = "", const char* c = "");

#endif  // TAILPACK_TOOLS_DOS_EXTRACTOR_SAY_H_
