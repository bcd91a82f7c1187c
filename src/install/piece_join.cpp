#include "install/piece_join.h"

#include "console/console.h"
#include "install/run_errors.h"
#include "install/run_state.h"
#include "install/state.h"
#include "library/member_library.h"

namespace {

typedef BoundedString<16> PieceName;

// The CRC-32 of the pieces joined so far, kept while the product names one.
struct JoinedChecksum {
  bool wanted;
  uint32_t value;
};

JoinedChecksum joined;

PieceName PieceMemberName(int16_t number, bool last) {
  PieceName name;
  Assign(name, TextOf(Product(g_state.choice).base_name));
  BoundedString<4> extension;
  Assign(extension, last ? ".Z0" : ".X0");
  AppendNumber(extension, number);
  Append(name, TextOf(extension));
  return name;
}

}  // namespace

// Finds the product's pieces before anything is written: numbered from 1
// without gaps, the last in the ".Z0" form, at most nine of them. A piece can
// then never be joined twice and a damaged product leaves no broken "sfx.exe".
bool FindPieces() {
  for (int16_t number = 1; number <= kMaxPieces; ++number) {
    if (MemberExists(TextOf(PieceMemberName(number, true)))) {
      g_run.piece_count = number;
      return true;
    }
    if (!MemberExists(TextOf(PieceMemberName(number, false)))) return false;
  }
  return false;
}

// Closes and removes the output file; neither failure matters any more. A
// failed join calls it before its error is reported, since in test mode the
// report ends the program: no part of an extractor is left behind.
void DiscardOutputFile() {
  if (g_run.output_open) FileClose(g_run.output_file);
  g_run.output_open = false;
  char path[128];
  ZeroTerminate(TextOf(g_run.output_path), path);
  FileDelete(path);
}

bool CreateOutputFile() {
  // A file left in the way that cannot be erased fails the creation too.
  bool erased = true;
  if (PathExists(TextOf(g_run.output_path), kAnyEntry)) erased = EraseFile(TextOf(g_run.output_path));
  char path[128];
  ZeroTerminate(TextOf(g_run.output_path), path);
  bool created = FileCreate(path, &g_run.output_file);
  bool ok = created && erased;
  if (created && !ok) FileClose(g_run.output_file);
  g_run.output_open = ok;
  if (!ok) ReportWriteError();
  return ok;
}

bool JoinPieces() {
  joined.wanted = Product(g_state.choice).has_checksum;
  joined.value = 0;
  for (int16_t number = 1; number <= g_run.piece_count; ++number) {
    if (!CopyMemberToFile(g_run.output_file, TextOf(PieceMemberName(number, number == g_run.piece_count))))
      return false;
  }
  // A damaged extractor could hang the machine: it is removed, never run.
  if (joined.wanted && joined.value != Product(g_state.choice).checksum) {
    DiscardOutputFile();
    ReportDamagedInstaller();
  }
  return true;
}

bool CopyMemberToFile(FileHandle file, Text member_name) {
  DrawBackdrop();
  SetTextColour(kWhite);
  WriteText("Installing files...");
  int32_t remaining = MemberSize(member_name);
  bool opened = OpenMember(member_name);
  bool ok = remaining >= 0 && opened;
  while (ok) {
    uint16_t count = remaining > kCopyBufferSize ? kCopyBufferSize : static_cast<uint16_t>(remaining);
    uint16_t done = 0;
    ok = ReadMemberBlock(g_state.copy_buffer, count, &done) && done == count;
    if (ok && joined.wanted) joined.value = UpdateCrc32(joined.value, g_state.copy_buffer, count);
    // A write of no bytes would cut the file on MS-DOS: an empty block is skipped.
    if (ok && count > 0)
      ok = FileWriteBlock(file, g_state.copy_buffer, count, &done) && done == count;
    // Ctrl-Break stops a long join at once: the part written is removed below,
    // and the program ends at the next text output.
    if (BreakRequested()) ok = false;
    if (ok) remaining -= count;
    if (remaining == 0) break;
  }
  if (!ok) {
    DiscardOutputFile();
    DrawBackdrop();
    ReportInstallError();
    return false;
  }
  return true;
}
