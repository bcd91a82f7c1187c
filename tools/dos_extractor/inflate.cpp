#include "inflate.h"

#include "deflate/deflate_format.h"
#include "window.h"

// Built for speed in 16-bit code: symbols are decoded through tables indexed by
// the next bits, the window doubles as the output buffer (literals go straight
// into it, matches are copied in runs), and the CRC and the write happen once per
// window.

namespace {

struct Input {
  FileHandle file;
  int32_t left;  // compressed bytes not yet read from the file
  uint8_t buffer[2048];
  uint16_t position;
  uint16_t count;
  uint32_t bits;  // the next bits of the stream, lowest first
  uint8_t bit_count;
  // Zero bytes handed out past the end of the data: a refill reads ahead up to
  // four bytes that the stream may never use.
  uint8_t overrun;
};

struct Output {
  FileHandle file;
  uint16_t position;  // in the window
  int32_t flushed;    // bytes written to the file so far
  int32_t limit;      // the entry's stated size
  Crc32* crc;
};

Input in;
Output out;
bool failed;

bool FillInput() {
  uint16_t want = in.left < static_cast<int32_t>(sizeof in.buffer) ? static_cast<uint16_t>(in.left)
                                                                   : sizeof in.buffer;
  uint16_t done = 0;
  if (want == 0 || !FileRead(in.file, in.buffer, want, &done) || done == 0) return false;
  in.left -= done;
  in.count = done;
  in.position = 0;
  return true;
}

uint8_t NextByte() {
  if (in.position == in.count && !FillInput()) {
    // More than the bit buffer holds is past any use: the stream is cut short.
    if (++in.overrun > 4) failed = true;
    return 0;
  }
  return in.buffer[in.position++];
}

// Byte by byte near the end of the input buffer.
void NeedBytes(uint8_t count) {
  while (in.bit_count < count) {
    in.bits |= static_cast<uint32_t>(NextByte()) << in.bit_count;
    in.bit_count += 8;
  }
}

// Makes sure that at least `count` (at most 16) bits are in the buffer: two
// bytes at a time while the input buffer has them.
[[gnu::always_inline]] inline void Need(uint8_t count) {
  if (in.bit_count >= count) return;
  if (in.count - in.position >= 2) {
    in.bits |= static_cast<uint32_t>(in.buffer[in.position] | in.buffer[in.position + 1] << 8) << in.bit_count;
    in.position += 2;
    in.bit_count += 16;
  } else {
    NeedBytes(count);
  }
}

[[gnu::always_inline]] inline void Drop(uint8_t count) {
  in.bits >>= count;
  in.bit_count -= count;
}

[[gnu::always_inline]] inline uint16_t TakeBits(uint8_t count) {
  Need(count);
  uint16_t value = static_cast<uint16_t>(in.bits & ((1u << count) - 1));
  Drop(count);
  return value;
}

// Off the hot path: byte by byte, in less code.
uint16_t Bits(uint8_t count) {
  NeedBytes(count);
  uint16_t value = static_cast<uint16_t>(in.bits & ((1u << count) - 1));
  Drop(count);
  return value;
}

// Hands the window's bytes to the CRC and the file. Nothing past the stated
// size is written.
bool Flush() {
  if (out.position > out.limit - out.flushed) failed = true;
  if (failed) return false;
  uint16_t done;
  out.crc->Add(window.bytes, out.position);
  if (!FileWrite(out.file, window.bytes, out.position, &done) || done != out.position) failed = true;
  out.flushed += out.position;
  out.position = 0;
  return !failed;
}

// A canonical Huffman code: the number of codes of each length and the symbols
// in code order, and a table indexed by the next kTableBits bits. A table entry
// is the symbol times 16 plus the code's length; for the first bits of a longer
// code, those bits as a code value times 16 (length 0); kNoCode where no code
// starts with the bits.
constexpr uint8_t kTableBits = 9;
constexpr uint16_t kNoCode = 0xFFF0;

struct Huffman {
  uint16_t count[16];
  uint16_t* symbol;  // as many as the code may have
  // The first code value of the lengths above kTableBits, and its symbol's index.
  int32_t long_first;
  uint16_t long_index;
  uint16_t table[1 << kTableBits];
};

// The stream holds codes from their highest bit on; the table is indexed by the
// next bits lowest first.
[[gnu::noinline]] uint16_t Reversed(uint16_t value, uint8_t length) {
  uint16_t reversed = 0;
  for (; length > 0; --length, value >>= 1) reversed = static_cast<uint16_t>(reversed << 1 | (value & 1));
  return reversed;
}

bool Build(Huffman* code, const uint8_t* lengths, uint16_t symbols) {
  for (uint8_t length = 0; length < 16; ++length) code->count[length] = 0;
  for (uint16_t s = 0; s < symbols; ++s) ++code->count[lengths[s]];
  int32_t left = 1;
  for (uint8_t length = 1; length < 16; ++length) {
    left = left * 2 - code->count[length];
    if (left < 0) return false;  // more codes than the lengths allow
  }
  uint16_t offsets[16];
  uint16_t next_code[16];
  offsets[1] = 0;
  next_code[1] = 0;
  for (uint8_t length = 1; length < 15; ++length) {
    offsets[length + 1] = offsets[length] + code->count[length];
    next_code[length + 1] = static_cast<uint16_t>((next_code[length] + code->count[length]) << 1);
  }
  code->long_first = next_code[kTableBits + 1];
  code->long_index = offsets[kTableBits + 1];
  for (uint16_t i = 0; i < (1 << kTableBits); ++i) code->table[i] = kNoCode;
  for (uint16_t s = 0; s < symbols; ++s) {
    uint8_t length = lengths[s];
    if (length == 0) continue;
    code->symbol[offsets[length]++] = s;
    uint16_t value = next_code[length]++;
    if (length > kTableBits) {
      uint16_t prefix = static_cast<uint16_t>(value >> (length - kTableBits));
      code->table[Reversed(prefix, kTableBits)] = static_cast<uint16_t>(prefix << 4);
      continue;
    }
    // Every index that starts with the code.
    for (uint16_t i = Reversed(value, length); i < (1 << kTableBits); i += static_cast<uint16_t>(1 << length))
      code->table[i] = static_cast<uint16_t>(s << 4 | length);
  }
  return true;
}

// Bit by bit through the lengths from `length` on: `value` is the code's bits so
// far shifted left by one, `first` the first code value of `length` and `index`
// its symbol's.
int16_t DecodeFrom(const Huffman& code, int32_t value, int32_t first, uint16_t index, uint8_t length) {
  for (; length < 16; ++length) {
    value |= Bits(1);
    int32_t count = code.count[length];
    if (value - count < first) return static_cast<int16_t>(code.symbol[index + (value - first)]);
    index = static_cast<uint16_t>(index + count);
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

// A code longer than the table's bits goes on from the table's bits.
int16_t DecodeLong(const Huffman& code, uint16_t entry) {
  if (entry == kNoCode) return -1;
  Drop(kTableBits);
  return DecodeFrom(code, (entry >> 4) << 1, code.long_first, code.long_index, kTableBits + 1);
}

[[gnu::always_inline]] inline int16_t Decode(const Huffman& code) {
  Need(15);
  uint16_t entry = code.table[in.bits & ((1u << kTableBits) - 1)];
  if ((entry & 15) == 0) return DecodeLong(code, entry);
  Drop(entry & 15);
  return static_cast<int16_t>(entry >> 4);
}

Huffman lengths_code, distances_code;
uint16_t length_symbols[288], distance_symbols[30];

// Copies `count` bytes that lie `apart` bytes from where they go.
[[gnu::always_inline]] inline void CopyRun(uint8_t* to, const uint8_t* from, uint16_t apart, uint16_t count) {
  if (apart >= count) {
    __builtin_memcpy(to, from, count);
  } else {
    // Overlapping (a match that repeats its own first bytes, or a source just
    // ahead): copy forward, byte by byte.
    for (uint16_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// Copies a match of `length` bytes from `distance` back, in runs that neither
// cross the end of the window nor leave its source there.
[[gnu::noinline]] bool CopyMatch(uint16_t distance, uint16_t length) {
  while (length > 0) {
    uint16_t from = static_cast<uint16_t>((out.position - distance) & (kWindowSize - 1));
    uint16_t run = length;
    if (run > kWindowSize - out.position) run = kWindowSize - out.position;
    if (run > kWindowSize - from) run = kWindowSize - from;
    // A source that wrapped round lies ahead, by less than the run when the distance
    // is nearly the window: byte by byte too.
    uint16_t apart = from >= out.position ? from - out.position : distance;
    CopyRun(window.bytes + out.position, window.bytes + from, apart, run);
    out.position += run;
    length -= run;
    if (out.position == kWindowSize && !Flush()) return false;
  }
  return true;
}

bool DecodeBlock() {
  for (;;) {
    int16_t symbol = Decode(lengths_code);
    if (symbol < 256) {
      if (symbol < 0) return false;
      window.bytes[out.position++] = static_cast<uint8_t>(symbol);
      if (out.position == kWindowSize && !Flush()) return false;
      continue;
    }
    if (symbol == 256) return !failed;
    symbol -= 257;
    if (symbol >= 29) return false;
    uint16_t length = kLengthBase[symbol];
    if (kLengthExtra[symbol] != 0) length += Bits(kLengthExtra[symbol]);
    int16_t distance_symbol = Decode(distances_code);
    if (distance_symbol < 0 || distance_symbol >= 30) return false;
    uint16_t distance = kDistanceBase[distance_symbol] + TakeBits(kDistanceExtra[distance_symbol]);
    if (distance > out.flushed + out.position) return false;
    if (out.position >= distance && length < kWindowSize - out.position) {
      // The common case in one run: the source lies behind in the window, and
      // the copy ends before the window's end.
      uint8_t* to = window.bytes + out.position;
      CopyRun(to, to - distance, distance, length);
      out.position += length;
    } else if (!CopyMatch(distance, length)) {
      return false;
    }
  }
}

bool StoredBlock() {
  Drop(in.bit_count & 7);  // the rest of the current byte
  // The bit buffer holds at most three whole bytes now; reading the length and
  // its complement byte by byte empties it, so the data comes straight from
  // the input buffer, in runs.
  uint16_t length = Bits(16);
  if (length != static_cast<uint16_t>(~Bits(16)) || in.bit_count != 0) return false;
  while (length > 0) {
    if (in.position == in.count && !FillInput()) return false;
    uint16_t run = length;
    if (run > in.count - in.position) run = in.count - in.position;
    if (run > kWindowSize - out.position) run = kWindowSize - out.position;
    __builtin_memcpy(window.bytes + out.position, in.buffer + in.position, run);
    in.position += run;
    out.position += run;
    length -= run;
    if (out.position == kWindowSize && !Flush()) return false;
  }
  return !failed;
}

bool FixedBlock() {
  uint8_t lengths[288];
  uint16_t s = 0;
  for (; s < 144; ++s) lengths[s] = 8;
  for (; s < 256; ++s) lengths[s] = 9;
  for (; s < 280; ++s) lengths[s] = 7;
  for (; s < 288; ++s) lengths[s] = 8;
  Build(&lengths_code, lengths, 288);
  for (s = 0; s < 30; ++s) lengths[s] = 5;
  Build(&distances_code, lengths, 30);
  return DecodeBlock();
}

bool DynamicBlock() {
  uint16_t literal_count = Bits(5) + 257;
  uint16_t distance_count = Bits(5) + 1;
  uint16_t code_count = Bits(4) + 4;
  if (literal_count > 286 || distance_count > 30) return false;
  uint8_t lengths[286 + 30];
  for (uint16_t i = 0; i < 19; ++i) lengths[kCodeLengthOrder[i]] = i < code_count ? static_cast<uint8_t>(Bits(3)) : 0;
  if (!Build(&lengths_code, lengths, 19)) return false;
  uint16_t total = literal_count + distance_count;
  for (uint16_t i = 0; i < total;) {
    // Bit by bit: a few hundred short codes, not worth the code of a table look-up.
    int16_t symbol = DecodeFrom(lengths_code, 0, 0, 0, 1);
    if (failed || symbol < 0) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t repeated = 0;
    uint16_t times;
    if (symbol == 16) {
      if (i == 0) return false;
      repeated = lengths[i - 1];
      times = 3 + Bits(2);
    } else if (symbol == 17) {
      times = 3 + Bits(3);
    } else {
      times = 11 + Bits(7);
    }
    if (i + times > total) return false;
    while (times-- > 0) lengths[i++] = repeated;
  }
  if (lengths[256] == 0) return false;  // no end-of-block code
  return Build(&lengths_code, lengths, literal_count) &&
         Build(&distances_code, lengths + literal_count, distance_count) && DecodeBlock();
}

}  // namespace

bool Inflate(FileHandle input, int32_t compressed, int32_t size, FileHandle output, Crc32* crc,
             int32_t* written) {
  in = Input{};
  in.file = input;
  in.left = compressed;
  out = Output{output, 0, 0, size, crc};
  failed = false;
  lengths_code.symbol = length_symbols;
  distances_code.symbol = distance_symbols;
  bool ok = true;
  for (bool last = false; ok && !last;) {
    last = Bits(1) == 1;
    switch (Bits(2)) {
      case 0: ok = StoredBlock(); break;
      case 1: ok = FixedBlock(); break;
      case 2: ok = DynamicBlock(); break;
      default: ok = false;
    }
    ok = ok && !failed;
  }
  ok = ok && Flush();
  // Bits read past the end of the data and used are a cut stream.
  ok = ok && in.bit_count >= 8 * in.overrun;
  *written = out.flushed;
  return ok;
}
