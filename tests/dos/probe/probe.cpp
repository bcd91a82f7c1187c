// PROBE.EXE: exercises the DOS platform inside DOSBox and writes what it saw as
// name=value lines, which the host tests compare with what they expect.
//
//   PROBE CHECKS     runs every check, writes PROBE.LOG, SCREEN.BIN, COPY.BIN
//   PROBE EXIT n     ends with exit code n (a child for the checks)
//   PROBE DIVIDE     divides by zero
//   PROBE CTRLC      raises INT 23h (Ctrl-C), ends with BreakRequested()
//   PROBE VECTORS f  writes the system's interrupt vectors to the file f
//   PROBE -o         stands in for an extractor: writes CHILD.TXT, exit code 0;
//                    when \STAY.TXT exists, it first runs PROBE STAY
//   PROBE STAY       stays resident holding all the memory that is still free
#include <stdint.h>

#include "library/bounded_string.h"
#include "platform/dos/interrupt_vectors.h"
#include "platform/platform.h"

extern "C" char stack_top[];  // from dos.ld: the end of the program's memory

namespace {

FileHandle log_file;

void WriteText(FileHandle file, Text text) {
  uint16_t done;
  FileWrite(file, text.chars, text.length, &done);
}

void Report(const char* name, Text value) {
  BoundedString<200> line{};
  Append(line, name);
  AppendChar(line, '=');
  Append(line, value);
  Append(line, "\r\n");
  WriteText(log_file, TextOf(line));
}

void ReportNumber(const char* name, int32_t value) {
  BoundedString<12> text{};
  AppendNumber(text, value);
  Report(name, TextOf(text));
}

// The largest block that DOS could still allocate, in bytes.
int32_t LargestFreeBlock() {
  uint16_t paragraphs = 0xFFFF, ax = 0x4800;  // AX returns an error code
  asm volatile("int $0x21" : "+b"(paragraphs), "+a"(ax) : : "memory", "cc");
  return static_cast<int32_t>(paragraphs) * 16;
}

uint32_t BiosTicks() {
  uint32_t ticks;
  asm volatile("movw $0x40, %%ax\n\tmovw %%ax, %%fs\n\tmovl %%fs:0x6C, %0" : "=r"(ticks) : : "eax");
  return ticks;
}

// Words of the command tail, split at blanks.
struct Words {
  char text[128];
  uint16_t length;
  Text word[4];
  int count;
};

void SplitTail(Words& words) {
  words.length = GetCommandTail(words.text, sizeof words.text);
  words.count = 0;
  uint16_t i = 0;
  while (words.count < 4) {
    while (i < words.length && words.text[i] == ' ') ++i;
    if (i == words.length) break;
    uint16_t start = i;
    while (i < words.length && words.text[i] != ' ') ++i;
    words.word[words.count++] = Text{words.text + start, static_cast<uint16_t>(i - start)};
  }
}

uint8_t ToNumber(Text text) {
  uint8_t value = 0;
  for (uint16_t i = 0; i < text.length; ++i) value = static_cast<uint8_t>(value * 10 + (text.chars[i] - '0'));
  return value;
}

void CheckFiles() {
  FileHandle file;
  uint16_t done;
  ReportNumber("create", FileCreate("DATA.BIN", &file));
  WriteText(file, TextOf("0123456789"));
  FileClose(file);
  ReportNumber("open", FileOpenRead("DATA.BIN", &file));
  int32_t position = -1;
  FileSeek(file, 0, kSeekFromEnd, &position);
  ReportNumber("size", position);
  FileSeek(file, -7, kSeekFromCurrent, &position);
  ReportNumber("position", position);
  char buffer[16];
  FileRead(file, buffer, 4, &done);
  Report("read", Text{buffer, done});
  ReportNumber("short_read_ok", FileRead(file, buffer, 16, &done));
  ReportNumber("short_read", done);
  ReportNumber("write_to_read_only", FileWrite(file, "x", 1, &done));
  FileClose(file);
  ReportNumber("close_again", FileClose(file));
  ReportNumber("delete", FileDelete("DATA.BIN"));
  ReportNumber("delete_again", FileDelete("DATA.BIN"));
  ReportNumber("open_missing", FileOpenRead("DATA.BIN", &file));
}

void CheckDirectories() {
  ReportNumber("mkdir", MakeDirectory("NEWDIR"));
  ReportNumber("mkdir_again", MakeDirectory("NEWDIR"));
  ReportNumber("find_dir_as_dir", FindFirstEntry("NEWDIR", kAttributeDirectory));
  ReportNumber("find_dir_as_file", FindFirstEntry("NEWDIR", 0));
  ReportNumber("find_file_as_dir", FindFirstEntry("PROBE.EXE", kAttributeDirectory));
  ReportNumber("find_missing", FindFirstEntry("NOPE", 0x3F));
  ReportNumber("chdir", SetCurrentDirectory("NEWDIR"));
  FileHandle file;
  if (FileCreate("INSIDE.TXT", &file)) {
    WriteText(file, TextOf("inside"));
    FileClose(file);
  }
  ReportNumber("chdir_back", SetCurrentDirectory("\\"));
  ReportNumber("chdir_missing", SetCurrentDirectory("NOPE"));
}

void CheckDrives() {
  ReportNumber("current_drive", CurrentDrive());
  SelectDrive(3);
  ReportNumber("selected_drive", CurrentDrive());
  SelectDrive(2);
  ReportNumber("free_default", DiskFreeBytes(0));
  ReportNumber("free_c", DiskFreeBytes(3));
  ReportNumber("free_d", DiskFreeBytes(4));
  ReportNumber("free_t", DiskFreeBytes(20));
}

void CheckMemory() {
  int32_t before = LargestFreeBlock();
  FarBlock first, second;
  ReportNumber("allocate", AllocateBlock(32768, &first));
  ReportNumber("allocate_second", AllocateBlock(4000, &second));
  ReportNumber("allocated_bytes", before - LargestFreeBlock());
  // A pattern through a far block and back out through another.
  FileHandle file;
  uint16_t done;
  FileCreate("PATTERN.BIN", &file);
  char pattern[256];
  for (int i = 0; i < 256; ++i) pattern[i] = static_cast<char>(i);
  for (int i = 0; i < 128; ++i) FileWrite(file, pattern, 256, &done);
  FileClose(file);
  FileOpenRead("PATTERN.BIN", &file);
  ReportNumber("read_block", FileReadBlock(file, first, 32768, &done));
  ReportNumber("read_block_bytes", done);
  FileClose(file);
  CopyBlock(second, FarBlock{first.address + 1000}, 4000);
  FileCreate("COPY.BIN", &file);
  ReportNumber("write_block", FileWriteBlock(file, second, 4000, &done));
  ReportNumber("write_block_bytes", done);
  FileClose(file);
  FileDelete("PATTERN.BIN");
  FreeBlock(second);
  FreeBlock(first);
  ReportNumber("freed_all", LargestFreeBlock() == before);
}

void CheckScreen() {
  for (uint8_t row = 0; row < 25; ++row)
    for (uint8_t column = 0; column < 80; ++column)
      ScreenPutCell(column, row, static_cast<uint8_t>('A' + row), static_cast<uint8_t>(column));
  ScreenScrollUp(0x1E);
  ScreenPutCell(79, 24, '!', 0x4F);
  ScreenSetCursor(5, 7);
  FileHandle file;
  uint16_t done;
  FileCreate("SCREEN.BIN", &file);
  FileWriteBlock(file, ScreenMemory(), 4000, &done);
  FileClose(file);
  // INT 10h AH=03h reads the cursor back.
  uint16_t position;
  asm volatile("int $0x10" : "=d"(position) : "a"(static_cast<uint16_t>(0x0300)), "b"(static_cast<uint16_t>(0))
               : "ecx", "memory", "cc");
  ReportNumber("cursor_column", position & 0xFF);
  ReportNumber("cursor_row", position >> 8);
}

void CheckChildren() {
  ExchangeInterruptVectors();
  ReportNumber("run", RunProgram("PROBE.EXE", "EXIT 7", 6));
  ExchangeInterruptVectors();
  ReportNumber("child_code", ChildReturnCode());
  ReportNumber("run_missing", RunProgram("MISSING.EXE", "", 0));
  ReportNumber("missing_code", ChildReturnCode());
  // BIG.EXE asks for more memory than there is: DOS refuses to start it.
  ReportNumber("run_refused", RunProgram("BIG.EXE", "", 0));
  ReportNumber("refused_code", ChildReturnCode());
  ReportNumber("run_divide", RunProgram("PROBE.EXE", "DIVIDE", 6));
  ReportNumber("divide_code", ChildReturnCode());
}

// The handlers that the start-up installs, raised by hand.
void CheckHandlers() {
  uint16_t ax = 0x0000;  // a critical error's AH: a read error on a disk
  asm volatile("int $0x24" : "+a"(ax) : : "memory", "cc");
  ReportNumber("critical_error_answer", ax & 0xFF);
  RunProgram("PROBE.EXE", "CTRLC", 5);
  ReportNumber("ctrl_c_code", ChildReturnCode());
}

void CheckTiming() {
  uint32_t start = BiosTicks();
  ToneStart(440);
  WaitMilliseconds(300);
  ToneStart(880);
  WaitMilliseconds(250);
  ToneStop();
  ReportNumber("ticks_for_550ms", static_cast<int32_t>(BiosTicks() - start));
}

// Keys put into the BIOS buffer (INT 16h AH=05h), then read back; last a
// Ctrl-Break raised by hand.
void CheckKeyboard() {
  const uint16_t keys[] = {0x1E61, 0x48E0, 0x3B00, 0x2E03, 0x1C0D, 0x00E0};
  for (uint16_t key : keys)
    asm volatile("int $0x16" : : "a"(static_cast<uint16_t>(0x0500)), "c"(key) : "memory", "cc");
  BoundedString<64> bytes{};
  uint8_t key;
  for (int i = 0; i < 8 && ReadKeyByte(&key); ++i) {
    AppendNumber(bytes, key);
    AppendChar(bytes, ' ');
  }
  Report("keys", TextOf(bytes));
  ReportNumber("break_before", BreakRequested());
  asm volatile("int $0x1B" : : : "memory");
  ReportNumber("break_after", BreakRequested());
  ReportNumber("read_after_break", ReadKeyByte(&key));
}

void RunChecks(const Words& words) {
  if (!FileCreate("PROBE.LOG", &log_file)) ExitProgram(2);
  Report("tail", Text{words.text, words.length});
  char path[128];
  Report("own_path", Text{path, GetOwnPath(path, sizeof path)});
  CheckFiles();
  CheckDirectories();
  CheckDrives();
  CheckMemory();
  CheckScreen();
  CheckChildren();
  CheckHandlers();
  CheckTiming();
  CheckKeyboard();
  FileClose(log_file);
  ExitProgram(0);
}

void WriteSystemVectors(Text name) {
  char path[16];
  CopyToZeroTerminated(name, path, sizeof path);
  if (!FileCreate(path, &log_file)) ExitProgram(2);
  RestoreInterruptVectors();
  const uint8_t numbers[] = {0x00, 0x02, 0x1B, 0x23, 0x24, 0x34, 0x3F, 0x75};
  for (uint8_t number : numbers) {
    uint16_t segment, offset;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %%ax\n\tpopw %%es"
                 : "=a"(segment), "=b"(offset) : "a"(static_cast<uint16_t>(0x3500 | number)) : "memory");
    BoundedString<16> value{};
    AppendNumber(value, segment);
    AppendChar(value, ':');
    AppendNumber(value, offset);
    ReportNumber("vector", number);
    Report("address", TextOf(value));
  }
  FileClose(log_file);
  ExitProgram(0);
}

// Like a driver that an extractor loads: the memory is taken in a block of its
// own, which DOS keeps with the resident program.
[[noreturn]] void StayResidentHoldingMemory() {
  uint16_t paragraphs = static_cast<uint16_t>(LargestFreeBlock() / 16), ax = 0x4800;
  asm volatile("int $0x21" : "+b"(paragraphs), "+a"(ax) : : "memory", "cc");
  RestoreInterruptVectors();
  uint16_t own = static_cast<uint16_t>((reinterpret_cast<uintptr_t>(stack_top) + 15) / 16);
  asm volatile("int $0x21" : : "a"(static_cast<uint16_t>(0x3100)), "d"(own));
  __builtin_unreachable();
}

void ActAsExtractor(const Words& words) {
  if (!FileCreate("CHILD.TXT", &log_file)) ExitProgram(2);
  Report("tail", Text{words.text, words.length});
  ReportNumber("largest_block", LargestFreeBlock());
  FileClose(log_file);
  if (FindFirstEntry("\\STAY.TXT", 0)) {
    char own_path[128];
    own_path[GetOwnPath(own_path, sizeof own_path - 1)] = 0;
    RunProgram(own_path, "STAY", 4);
  }
  ExitProgram(0);
}

volatile int32_t divisor_zero;

}  // namespace

[[noreturn]] void ProgramMain() {
  Words words;
  SplitTail(words);
  Text command = words.count > 0 ? words.word[0] : Text{"", 0};
  if (TextEqual(command, TextOf("CHECKS"))) RunChecks(words);
  if (TextEqual(command, TextOf("EXIT")) && words.count > 1) ExitProgram(ToNumber(words.word[1]));
  if (TextEqual(command, TextOf("DIVIDE"))) ExitProgram(static_cast<uint8_t>(100 / divisor_zero));
  if (TextEqual(command, TextOf("CTRLC"))) {
    asm volatile("int $0x23" : : : "memory");
    ExitProgram(BreakRequested());
  }
  if (TextEqual(command, TextOf("VECTORS")) && words.count > 1) WriteSystemVectors(words.word[1]);
  if (TextEqual(command, TextOf("-o"))) ActAsExtractor(words);
  if (TextEqual(command, TextOf("STAY"))) StayResidentHoldingMemory();
  ExitProgram(3);
}
