/*
 * Decodes a raw deflate stream into literal and match tokens without rebuilding the bytes they
 * stand for. ReadTokens reads block headers until the final block. A stored block adds one literal
 * token per byte. A fixed or dynamic block builds a literal/length Decoder and a distance Decoder
 * and hands them to ReadCoded. One BitReader is shared by all of them and reads zeros past the
 * end, so the readers check failed(). A malformed field or more than limit tokens makes the whole
 * read return false.
 */
#include "deflate/token_reader.h"

#include <array>

#include "deflate/canonical_codes.h"

namespace deflate_blocks {
namespace {

// Reads bits lowest first. Past the end it reads zeros, and failed() tells.
class BitReader {
 public:
  BitReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  // The next count (at most 32) bits without taking them.
  std::uint32_t Peek(int count) {
    // After Refill at least 57 bits are held, so any count up to 32 is served.
    if (held_ < count) Refill();
    return static_cast<std::uint32_t>(bits_ & ((1ull << count) - 1));
  }
  void Drop(int count) {
    bits_ >>= count;
    held_ -= count;
  }
  std::uint32_t Take(int count) {
    const std::uint32_t value = Peek(count);
    Drop(count);
    return value;
  }
  void SkipToByte() { Drop(held_ % 8); }
  // True once more bits have been taken than the input holds: at_ counts the bytes loaded, and
  // held_ the loaded bits not yet taken.
  bool failed() const { return 8 * at_ - static_cast<std::size_t>(held_) > 8 * size_; }

 private:
  void Refill() {
    // Loads whole bytes while one more still fits in the 64-bit buffer, leaving 57 to 64 bits
    // held.
    for (; held_ <= 56; held_ += 8, ++at_) bits_ |= static_cast<std::uint64_t>(at_ < size_ ? bytes_[at_] : 0) << held_;
  }
  const std::uint8_t* bytes_;
  std::size_t size_;
  std::size_t at_ = 0;
  std::uint64_t bits_ = 0;
  int held_ = 0;
};

// A canonical code: codes up to kTableBits long are looked up at once, longer ones are
// decoded a bit at a time from the codes of each length and the symbols in code order.
class Decoder {
 public:
  // False for lengths that over-fill the code.
  bool Build(const std::uint8_t* lengths, int count) {
    counts_.fill(0);
    for (int symbol = 0; symbol < count; ++symbol) counts_[lengths[symbol]]++;
    counts_[0] = 0;
    // left counts the codes still free at each length: it doubles with each added bit and loses
    // one per symbol of that length. Lengths {1,1,1} give 2 - 3 = -1 and fail. A code that is not
    // full is accepted.
    int left = 1;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
      left = left * 2 - counts_[length];
      if (left < 0) return false;
    }
    std::array<std::uint16_t, kMaxCodeLength + 2> next{};
    // next[length] becomes where the symbols of that length start in symbols_. symbols_ thus lists
    // symbols by length and, within a length, by symbol, which is canonical code order.
    for (int length = 1; length <= kMaxCodeLength; ++length) next[length + 1] = next[length] + counts_[length];
    std::array<std::uint16_t, 288> codes;
    ReversedCodes(lengths, count, codes.data());
    table_.fill(0);
    for (int symbol = 0; symbol < count; ++symbol) {
      const int length = lengths[symbol];
      if (length == 0) continue;
      symbols_[next[length]++] = static_cast<std::uint16_t>(symbol);
      if (length > kTableBits) continue;
      // The table is indexed by the next kTableBits input bits, lowest first. A code of length L
      // therefore fills every entry whose low L bits are its reversed code, in steps of 1 << L. A
      // length of 3 fills 1024 / 8 = 128 entries.
      for (int fill = codes[symbol]; fill < (1 << kTableBits); fill += 1 << length)
        table_[fill] = static_cast<std::uint16_t>(symbol << 4 | length);
    }
    return true;
  }

  // The next symbol, or -1 for a code that is not in the table.
  int Decode(BitReader& in) const {
    const std::uint16_t entry = table_[in.Peek(kTableBits)];
    // A real entry is never 0, since its length is at least 1, so 0 marks a code longer than
    // kTableBits or one that is unused.
    if (entry != 0) {
      in.Drop(entry & 15);
      return entry >> 4;
    }
    // The slow path restarts at the first bit and builds the code most significant bit first.
    // first is the first canonical code of the current length, and index is where that length's
    // symbols begin in symbols_, by the same recurrence as ReversedCodes.
    int code = 0, first = 0, index = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
      code |= static_cast<int>(in.Take(1));
      const int count = counts_[length];
      if (code - first < count) return symbols_[index + code - first];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }

 private:
  static constexpr int kTableBits = 10;
  std::array<std::uint16_t, kMaxCodeLength + 1> counts_{};
  std::array<std::uint16_t, 288> symbols_{};
  std::array<std::uint16_t, 1 << kTableBits> table_{};  // symbol << 4 | length; 0 for none
};

bool ReadStored(BitReader& in, std::vector<Token>& tokens, std::size_t limit) {
  in.SkipToByte();
  const std::uint32_t length = in.Take(16);
  // Each stored byte becomes one token, so the length is checked against the tokens still allowed
  // before any is read.
  if (in.Take(16) != (~length & 0xFFFF) || length > limit - tokens.size()) return false;
  for (std::uint32_t i = 0; i < length && !in.failed(); ++i)
    tokens.push_back({static_cast<std::uint16_t>(in.Take(8)), 0});
  return !in.failed();
}

bool ReadFixedCodes(Decoder& literals, Decoder& distances) {
  std::array<std::uint8_t, 288 + kDistanceSymbols> lengths{};
  for (int symbol = 0; symbol < 288; ++symbol) lengths[symbol] = static_cast<std::uint8_t>(FixedLiteralLength(symbol));
  for (int symbol = 0; symbol < kDistanceSymbols; ++symbol) lengths[288 + symbol] = kFixedDistanceLength;
  return literals.Build(lengths.data(), 288) && distances.Build(lengths.data() + 288, kDistanceSymbols);
}

bool ReadDynamicCodes(BitReader& in, Decoder& literals, Decoder& distances) {
  const int literal_count = static_cast<int>(in.Take(5)) + 257;
  const int distance_count = static_cast<int>(in.Take(5)) + 1;
  const int length_count = static_cast<int>(in.Take(4)) + 4;
  // Literal/length symbols 286 and 287 and distance symbols 30 and 31 are not used by deflate, so
  // counts that include them are refused.
  if (literal_count > kLiteralLengthSymbols || distance_count > kDistanceSymbols) return false;
  std::array<std::uint8_t, kCodeLengthSymbols> code_lengths{};
  for (int i = 0; i < length_count; ++i) code_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(in.Take(3));
  Decoder code_length_code;
  if (!code_length_code.Build(code_lengths.data(), kCodeLengthSymbols)) return false;
  // One array holds both alphabets, since a repeat run may carry on from the last literal/length
  // lengths into the distance lengths.
  std::array<std::uint8_t, kLiteralLengthSymbols + kDistanceSymbols> lengths{};
  const int total = literal_count + distance_count;
  for (int i = 0; i < total;) {
    const int symbol = code_length_code.Decode(in);
    if (symbol < 0) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    // Repeating the last length needs a length before it.
    if (symbol == kRepeatLast && i == 0) return false;
    const std::uint8_t value = symbol == kRepeatLast ? lengths[i - 1] : 0;
    const int repeat = RepeatLeast(symbol) + static_cast<int>(in.Take(RepeatExtraBits(symbol)));
    if (i + repeat > total) return false;
    for (int k = 0; k < repeat; ++k) lengths[i++] = value;
  }
  // Reading past the end gives zeros rather than an error, so failed() is checked before the
  // lengths are used.
  return !in.failed() && literals.Build(lengths.data(), literal_count) &&
         distances.Build(lengths.data() + literal_count, distance_count);
}

bool ReadCoded(BitReader& in, const Decoder& literals, const Decoder& distances, std::vector<Token>& tokens,
               std::size_t limit) {
  for (;;) {
    const int symbol = literals.Decode(in);
    // Symbols 286 and 287 exist only in the fixed code and are refused here.
    if (symbol < 0 || symbol > 285 || in.failed()) return false;
    // The limit is checked before any token is added, and an end of block is still accepted at the
    // limit.
    if (symbol != kEndOfBlock && tokens.size() == limit) return false;
    if (symbol < kEndOfBlock) {
      tokens.push_back({static_cast<std::uint16_t>(symbol), 0});
      continue;
    }
    if (symbol == kEndOfBlock) return true;
    const int slot = symbol - 257;
    // The length's extra bits come before the distance code in the stream.
    const int length = kLengthBase[slot] + static_cast<int>(in.Take(kLengthExtra[slot]));
    const int distance_symbol = distances.Decode(in);
    if (distance_symbol < 0 || distance_symbol >= kDistanceSymbols) return false;
    const int distance = kDistanceBase[distance_symbol] + static_cast<int>(in.Take(kDistanceExtra[distance_symbol]));
    if (in.failed()) return false;
    tokens.push_back({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
  }
}

}  // namespace

bool ReadTokens(const std::uint8_t* stream, std::size_t size, std::vector<Token>& tokens, std::size_t limit) {
  BitReader in(stream, size);
  // Blocks are read until one has the final bit set; any bits after it are ignored.
  for (bool last = false; !last;) {
    last = in.Take(1) != 0;
    const std::uint32_t type = in.Take(2);
    if (type == 0) {
      if (!ReadStored(in, tokens, limit)) return false;
      continue;
    }
    Decoder literals, distances;
    // Block type 3 is reserved and leaves codes false.
    const bool codes = type == 1   ? ReadFixedCodes(literals, distances)
                       : type == 2 ? ReadDynamicCodes(in, literals, distances)
                                   : false;
    if (!codes || !ReadCoded(in, literals, distances, tokens, limit)) return false;
  }
  return !in.failed();
}

}  // namespace deflate_blocks
