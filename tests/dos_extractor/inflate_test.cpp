// The MS-DOS extractor's inflate and CRC over the host platform, against zlib:
// every kind of block and copy that a deflate stream holds, and damaged streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dos_extractor/crc32.h"
#include "dos_extractor/inflate.h"
#include "platform/platform.h"
#include "support/raw_zip.h"
#include "support/temp_drives.h"

namespace dos_extractor_test {
namespace {

using test_support::Deflated;
using test_support::ZipCrc32;

struct Inflated {
  bool ok;
  int32_t written;
  uint32_t crc;
  std::string output;
};

class InflateTest : public test_platform::TempDrivesTest {
 protected:
  // Inflates `compressed` from C:\IN.BIN into C:\OUT.BIN, allowing `size` bytes.
  Inflated Run(const std::string& compressed, int32_t size) {
    WriteHostFile('C', "IN.BIN", compressed);
    PrepareCrc32();
    FileHandle in, out;
    EXPECT_TRUE(FileOpenRead("C:\\IN.BIN", &in));
    EXPECT_TRUE(FileCreate("C:\\OUT.BIN", &out));
    Crc32 crc;
    Inflated result{};
    result.ok = Inflate(in, static_cast<int32_t>(compressed.size()), size, out, &crc, &result.written);
    FileClose(in);
    FileClose(out);
    result.crc = crc.Result();
    result.output = ReadHostFile('C', "OUT.BIN");
    return result;
  }
};

uint32_t Next(uint32_t& seed) { return seed = seed * 1664525 + 1013904223; }

std::string Text(size_t size) {
  static const char* const kWords[] = {"the ", "archive ", "of ", "installer ", "disk ", "and ",
                                       "directory ", "to ", "file ", "\r\n"};
  std::string text;
  for (uint32_t seed = 7; text.size() < size;) text += kWords[Next(seed) >> 16 & 7 ? Next(seed) % 10 : 0];
  return text.substr(0, size);
}

std::string Noise(size_t size) {
  std::string bytes(size, '\0');
  uint32_t seed = 99;
  for (char& c : bytes) c = static_cast<char>(Next(seed) >> 24);
  return bytes;
}

// Runs of one byte and short periods, so that copies overlap their own output.
std::string Runs(size_t size) {
  std::string bytes;
  for (uint32_t seed = 3; bytes.size() < size;) {
    const uint32_t period = 1 + Next(seed) % 7, length = 20 + Next(seed) % 600;
    const std::string unit = Noise(period + Next(seed) % 50).substr(0, period);
    for (uint32_t i = 0; i < length; ++i) bytes += unit[i % period];
  }
  return bytes.substr(0, size);
}

// A few symbols very often and the rest rarely: codes up to 15 bits, longer than
// the decoder's tables.
std::string Skewed(size_t size) {
  std::string bytes(size, '\0');
  uint32_t seed = 5;
  for (char& c : bytes) {
    const uint32_t r = Next(seed);
    c = static_cast<char>(r & 0x40000 ? 'a' + __builtin_ctz((r >> 8) | 1u << 14) : r >> 24);
  }
  return bytes;
}

// One block of 31,000 bytes repeated: every match lies just under a window back,
// so that copies run across the window's end and take their source from behind it.
std::string FarRepeats(size_t size) {
  const std::string block = Noise(31000);
  std::string bytes;
  while (bytes.size() < size) bytes += block;
  return bytes.substr(0, size);
}

struct Case {
  const char* what;
  std::string data;
  int level;
  test_support::DeflateStrategy strategy;
};

TEST_F(InflateTest, EveryKindOfStreamComesOutAsZlibMadeIt) {
  const std::vector<Case> cases = {
      {"empty", "", 9, test_support::kDefaultStrategy},
      {"one byte", "x", 9, test_support::kDefaultStrategy},
      {"text over several windows", Text(200000), 9, test_support::kDefaultStrategy},
      {"text in fixed codes", Text(70000), 9, test_support::kFixedCodes},
      {"overlapping copies of 258 bytes", std::string(100000, 'z'), 9, test_support::kDefaultStrategy},
      {"short periods", Runs(150000), 9, test_support::kDefaultStrategy},
      {"runs only", Runs(150000), 9, test_support::kRunsOnly},
      {"long codes", Skewed(120000), 9, test_support::kDefaultStrategy},
      {"copies across the window's end", FarRepeats(200000), 9, test_support::kDefaultStrategy},
      {"stored blocks", Noise(150000), 0, test_support::kDefaultStrategy},
      {"noise at level 9", Noise(100000) + Text(30000), 9, test_support::kDefaultStrategy},
      {"stored block after a few bits", "ab" + Noise(40000), 1, test_support::kDefaultStrategy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string compressed = Deflated(c.data, c.level, c.strategy);
    const Inflated result = Run(compressed, static_cast<int32_t>(c.data.size()));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.written, static_cast<int32_t>(c.data.size()));
    EXPECT_TRUE(result.output == c.data) << "output differs";
    EXPECT_EQ(result.crc, ZipCrc32(c.data));
  }
}

// Writes deflate bits lowest first; Huffman codes go highest bit first.
class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit(value >> i & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit(code >> i & 1);
  }
  std::string bytes;

 private:
  void Bit(uint32_t bit) {
    if (used_ % 8 == 0) bytes += '\0';
    bytes.back() = static_cast<char>(bytes.back() | bit << (used_ % 8));
    ++used_;
  }
  int used_ = 0;
};

// A fixed-code block: literal 'A', then a match of 3 bytes at `distance`, then the end.
std::string FixedBlockWithMatch(uint32_t distance_code) {
  BitWriter w;
  w.Bits(1, 1);                    // last block
  w.Bits(1, 2);                    // fixed codes
  w.Code(0x30 + 'A', 8);           // literal 'A'
  w.Code(1, 7);                    // length symbol 257: 3 bytes
  w.Code(distance_code, 5);        // distance symbol; 0 is distance 1
  w.Code(0, 7);                    // end of block
  return w.bytes;
}

// A dynamic block of literals only: its distance code has no code at all, which
// the format allows. Literal 'A' and the end each have a 1-bit code.
TEST_F(InflateTest, BlockWithoutDistanceCodesIsSound) {
  BitWriter w;
  w.Bits(1, 1);   // last block
  w.Bits(2, 2);   // dynamic codes
  w.Bits(0, 5);   // 257 literal and length codes
  w.Bits(0, 5);   // 1 distance code
  w.Bits(14, 4);  // 18 code length codes, in the order 16, 17, 18, 0, 8, ... 2, 14, 1
  const int code_lengths[18] = {0, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  for (int length : code_lengths) w.Bits(length, 3);
  // Code length codes: 0 is 00, 1 is 01, 17 is 10, 18 is 11 (repeat zero 11 to 138 times).
  w.Code(3, 2), w.Bits(65 - 11, 7);    // symbols 0 to 64: no code
  w.Code(1, 2);                        // 'A': 1 bit
  w.Code(3, 2), w.Bits(138 - 11, 7);   // 66 to 203
  w.Code(3, 2), w.Bits(52 - 11, 7);    // 204 to 255
  w.Code(1, 2);                        // the end of the block: 1 bit
  w.Code(0, 2);                        // the one distance code: none
  for (int i = 0; i < 3; ++i) w.Code(0, 1);
  w.Code(1, 1);
  const Inflated result = Run(w.bytes, 3);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.output, "AAA");
}

TEST_F(InflateTest, DamagedStreamsFailAndNothingPastTheStatedSizeIsWritten) {
  const std::string text = Text(100000);
  const std::string compressed = Deflated(text);

  EXPECT_EQ(Run(FixedBlockWithMatch(0), 4).output, "AAAA") << "the hand-made stream itself is sound";
  EXPECT_FALSE(Run(FixedBlockWithMatch(1), 4).ok) << "a match reaching before the first byte";

  const Inflated cut = Run(compressed.substr(0, compressed.size() - 10), 100000);
  EXPECT_FALSE(cut.ok) << "a stream cut short";

  const Inflated bomb = Run(compressed, 50000);
  EXPECT_FALSE(bomb.ok) << "more data than the stated size";
  EXPECT_LE(bomb.written, 50000);
  EXPECT_LE(bomb.output.size(), 50000u);

  const Inflated shorter = Run(compressed, 200000);
  EXPECT_TRUE(shorter.ok) << "less data than stated is for the caller to judge";
  EXPECT_EQ(shorter.written, 100000);

  BitWriter reserved;
  reserved.Bits(1, 1);
  reserved.Bits(3, 2);  // block type 3 does not exist
  EXPECT_FALSE(Run(reserved.bytes + std::string(8, '\0'), 100).ok);

  BitWriter stored;
  stored.Bits(1, 1);
  stored.Bits(0, 2);
  stored.bytes += std::string("\x05\x00\x05\x00", 4);  // length without its complement
  EXPECT_FALSE(Run(stored.bytes + "12345", 100).ok);

  // Zeros after the end of the data must not stand in for the missing bits.
  BitWriter endless;
  endless.Bits(0, 1);  // not the last block
  endless.Bits(1, 2);
  endless.Code(0, 7);  // end of block; the next header is missing
  EXPECT_FALSE(Run(endless.bytes, 100).ok);
}

TEST(Crc32Test, EqualsZlibsForEveryLengthAndAlignment) {
  PrepareCrc32();
  const std::string data = Noise(1100);
  for (size_t start : {0, 1, 2, 3})
    for (size_t length : {0, 1, 2, 3, 4, 5, 7, 8, 9, 1000, 1031}) {
      Crc32 crc;
      crc.Add(reinterpret_cast<const uint8_t*>(data.data()) + start, static_cast<uint16_t>(length));
      EXPECT_EQ(crc.Result(), ZipCrc32(data.substr(start, length))) << start << " " << length;
    }
  Crc32 pieces;
  for (size_t at = 0; at < data.size(); at += 13)
    pieces.Add(reinterpret_cast<const uint8_t*>(data.data()) + at,
               static_cast<uint16_t>(std::min<size_t>(13, data.size() - at)));
  EXPECT_EQ(pieces.Result(), ZipCrc32(data)) << "added in pieces";
}

}  // namespace
}  // namespace dos_extractor_test
