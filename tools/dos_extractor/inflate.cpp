#include "inflate.h"

InflateWindow inflate_window;

namespace {

// The last 32 KB of output, which back references reach into; it is also the
// output buffer, written out each time it fills.
constexpr uint8_t* window = inflate_window.bytes;

struct Input {
  FileHandle file;
  int32_t left;  // compressed bytes not yet read from the file
  uint8_t buffer[2048];
  uint16_t position;
  uint16_t count;
  uint32_t bits;
  uint8_t bit_count;
};

struct Output {
  FileHandle file;
  uint16_t position;  // in the window
  int32_t flushed;    // bytes made so far, written to the file unless beyond the limit
  int32_t limit;
  Crc32* crc;
};

Input in;
Output out;
bool failed;

uint8_t NextByte() {
  if (in.position == in.count) {
    uint16_t want = in.left < static_cast<int32_t>(sizeof in.buffer) ? static_cast<uint16_t>(in.left)
                                                                     : sizeof in.buffer;
    uint16_t done = 0;
    if (want == 0 || !FileRead(in.file, in.buffer, want, &done) || done == 0) {
      failed = true;
      return 0;
    }
    in.left -= done;
    in.count = done;
    in.position = 0;
  }
  return in.buffer[in.position++];
}

uint16_t Bits(uint8_t count) {
  while (in.bit_count < count) {
    in.bits |= static_cast<uint32_t>(NextByte()) << in.bit_count;
    in.bit_count += 8;
  }
  uint16_t value = static_cast<uint16_t>(in.bits & ((1u << count) - 1));
  in.bits >>= count;
  in.bit_count -= count;
  return value;
}

void Flush() {
  uint16_t done;
  if (out.position > out.limit - out.flushed) {
    failed = true;  // more data than the entry states: a bomb or damage, not written
  } else {
    out.crc->Add(window, out.position);
    if (!FileWrite(out.file, window, out.position, &done) || done != out.position) failed = true;
  }
  out.flushed += out.position;
  out.position = 0;
}

void Put(uint8_t byte) {
  window[out.position++] = byte;
  if (out.position == kWindowSize) Flush();
}

int32_t Produced() { return out.flushed + out.position; }

// A canonical Huffman code: the number of codes of each length, and the
// symbols in code order.
struct Huffman {
  uint16_t count[16];
  uint16_t symbol[288];
};

bool Build(Huffman* code, const uint8_t* lengths, uint16_t symbols) {
  for (uint8_t length = 0; length < 16; ++length) code->count[length] = 0;
  for (uint16_t s = 0; s < symbols; ++s) ++code->count[lengths[s]];
  int32_t left = 1;
  for (uint8_t length = 1; length < 16; ++length) {
    left = left * 2 - code->count[length];
    if (left < 0) return false;  // more codes than the lengths allow
  }
  uint16_t offsets[16];
  offsets[1] = 0;
  for (uint8_t length = 1; length < 15; ++length) offsets[length + 1] = offsets[length] + code->count[length];
  for (uint16_t s = 0; s < symbols; ++s)
    if (lengths[s] != 0) code->symbol[offsets[lengths[s]]++] = s;
  return true;
}

int16_t Decode(const Huffman& code) {
  int32_t value = 0, first = 0, index = 0;
  for (uint8_t length = 1; length < 16; ++length) {
    value |= Bits(1);
    int32_t count = code.count[length];
    if (value - count < first) return static_cast<int16_t>(code.symbol[index + (value - first)]);
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                    33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

Huffman lengths_code, distances_code;

bool DecodeBlock() {
  for (;;) {
    int16_t symbol = Decode(lengths_code);
    if (failed || symbol < 0) return false;
    if (symbol < 256) {
      Put(static_cast<uint8_t>(symbol));
      continue;
    }
    if (symbol == 256) return true;
    symbol -= 257;
    if (symbol >= 29) return false;
    uint16_t length = kLengthBase[symbol] + Bits(kLengthExtra[symbol]);
    int16_t distance_symbol = Decode(distances_code);
    if (distance_symbol < 0 || distance_symbol >= 30) return false;
    uint16_t distance = kDistanceBase[distance_symbol] + Bits(kDistanceExtra[distance_symbol]);
    if (failed || distance > Produced()) return false;
    while (length-- > 0) Put(window[(out.position - distance) & (kWindowSize - 1)]);
  }
}

bool StoredBlock() {
  in.bits = 0;  // the rest of the current byte
  in.bit_count = 0;
  uint16_t length = NextByte();
  length |= NextByte() << 8;
  uint16_t complement = NextByte();
  complement |= NextByte() << 8;
  if (failed || length != static_cast<uint16_t>(~complement)) return false;
  while (length-- > 0) Put(NextByte());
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
  static const uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  uint16_t literal_count = Bits(5) + 257;
  uint16_t distance_count = Bits(5) + 1;
  uint16_t code_count = Bits(4) + 4;
  if (literal_count > 286 || distance_count > 30) return false;
  uint8_t lengths[286 + 30];
  for (uint16_t i = 0; i < 19; ++i) lengths[kOrder[i]] = i < code_count ? static_cast<uint8_t>(Bits(3)) : 0;
  if (!Build(&lengths_code, lengths, 19)) return false;
  uint16_t total = literal_count + distance_count;
  for (uint16_t i = 0; i < total;) {
    int16_t symbol = Decode(lengths_code);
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

bool Inflate(FileHandle input, int32_t compressed, FileHandle output, int32_t limit, Crc32* crc,
             int32_t* written) {
  in = Input{};
  in.file = input;
  in.left = compressed;
  out = Output{output, 0, 0, limit, crc};
  failed = false;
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
  Flush();
  *written = out.flushed;
  return ok && !failed;
}
