/*
 * Writes a raw deflate stream block by block. For each token range in starts it counts the symbols
 * and builds a dynamic code. It then writes the block stored, with the fixed code or with the
 * dynamic code, whichever the bit counts put lowest. BitWriter packs every field lowest bit first
 * into bytes. Codes keeps both a code's lengths and its bit-reversed codes, so PutTokens sends
 * each symbol with one Put. A running byte offset into data follows the blocks, so a stored block
 * copies exactly the bytes its tokens stand for.
 */
#include "deflate/block_writer.h"

#include <array>

#include "deflate/block_code.h"
#include "deflate/canonical_codes.h"

namespace deflate_blocks {
namespace {

class BitWriter {
 public:
  // Puts the count low bits of value, lowest first.
  void Put(std::uint32_t value, int count) {
    // Nothing masks value, so it must have no bits set above count. held_ is below 8 between
    // calls, so a value of at most 32 bits leaves the buffer holding at most 39 bits.
    bits_ |= static_cast<std::uint64_t>(value) << held_;
    held_ += count;
    while (held_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(bits_));
      bits_ >>= 8;
      held_ -= 8;
    }
  }
  // The modulo makes an aligned writer add nothing: with 0 bits held it pads 0 bits, with 3 held
  // it pads 5.
  void PadToByte() { Put(0, (8 - held_) % 8); }
  int bit_offset() const { return held_; }
  std::vector<std::uint8_t> Finish() {
    PadToByte();
    return std::move(bytes_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t bits_ = 0;
  int held_ = 0;
};

// Sized 288 for the literal/length alphabet because the fixed code gives lengths to symbols 286
// and 287 too; a dynamic code leaves those two at length 0.
struct Codes {
  std::array<std::uint8_t, 288> literal_length_bits{};
  std::array<std::uint16_t, 288> literal_length{};
  std::array<std::uint8_t, kDistanceSymbols> distance_bits{};
  std::array<std::uint16_t, kDistanceSymbols> distance{};
};

Codes FixedCodes() {
  Codes codes;
  for (int symbol = 0; symbol < 288; ++symbol)
    codes.literal_length_bits[symbol] = static_cast<std::uint8_t>(FixedLiteralLength(symbol));
  codes.distance_bits.fill(kFixedDistanceLength);
  ReversedCodes(codes.literal_length_bits.data(), 288, codes.literal_length.data());
  ReversedCodes(codes.distance_bits.data(), kDistanceSymbols, codes.distance.data());
  return codes;
}

Codes DynamicCodes(const DynamicCode& code) {
  Codes codes;
  std::copy(code.literal_length.begin(), code.literal_length.end(), codes.literal_length_bits.begin());
  codes.distance_bits = code.distance;
  ReversedCodes(codes.literal_length_bits.data(), kLiteralLengthSymbols, codes.literal_length.data());
  ReversedCodes(codes.distance_bits.data(), kDistanceSymbols, codes.distance.data());
  return codes;
}

// The counts are sent less their least values. Next come the code length code's lengths, 3 bits
// each in kCodeLengthOrder. Last come the run-coded lengths, where only repeat symbols carry extra
// bits.
void PutHeader(BitWriter& out, const DynamicCode& code) {
  out.Put(static_cast<std::uint32_t>(code.literal_length_count - 257), 5);
  out.Put(static_cast<std::uint32_t>(code.distance_count - 1), 5);
  out.Put(static_cast<std::uint32_t>(code.code_length_count - 4), 4);
  for (int i = 0; i < code.code_length_count; ++i) out.Put(code.code_length[kCodeLengthOrder[i]], 3);
  std::array<std::uint16_t, kCodeLengthSymbols> run_codes;
  ReversedCodes(code.code_length.data(), kCodeLengthSymbols, run_codes.data());
  for (int i = 0; i < code.run_count; ++i) {
    const CodeLengthRun run = code.runs[i];
    out.Put(run_codes[run.symbol], code.code_length[run.symbol]);
    if (run.symbol >= kRepeatLast) out.Put(run.extra, RepeatExtraBits(run.symbol));
  }
}

void PutTokens(BitWriter& out, const Codes& codes, const Token* tokens, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Token token = tokens[i];
    if (token.distance == 0) {
      out.Put(codes.literal_length[token.length], codes.literal_length_bits[token.length]);
      continue;
    }
    const int slot = LengthSlot(token.length);
    out.Put(codes.literal_length[257 + slot], codes.literal_length_bits[257 + slot]);
    out.Put(static_cast<std::uint32_t>(token.length - kLengthBase[slot]), kLengthExtra[slot]);
    const int distance = DistanceSymbol(token.distance);
    out.Put(codes.distance[distance], codes.distance_bits[distance]);
    out.Put(static_cast<std::uint32_t>(token.distance - kDistanceBase[distance]), kDistanceExtra[distance]);
  }
  out.Put(codes.literal_length[kEndOfBlock], codes.literal_length_bits[kEndOfBlock]);
}

// Splits the bytes into chunks of at most kMaxStoredBlock, since the length field has 16 bits, and
// only the final chunk of the last block sets the final bit. The do-while still writes one empty
// stored block for zero bytes. Example: 70000 bytes go out as 65535 and then 4465.
void PutStored(BitWriter& out, const std::uint8_t* bytes, std::uint64_t count, bool last) {
  do {
    const auto chunk = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, kMaxStoredBlock));
    count -= chunk;
    out.Put(last && count == 0 ? 1 : 0, 1);
    out.Put(0, 2);
    // After the 3 header bits, the two length fields and the bytes must start on a byte boundary.
    out.PadToByte();
    out.Put(chunk, 16);
    out.Put(~chunk & 0xFFFF, 16);
    for (std::uint32_t i = 0; i < chunk; ++i) out.Put(bytes[i], 8);
    bytes += chunk;
  } while (count > 0);
}

}  // namespace

std::vector<std::uint8_t> WriteBlocks(const std::vector<Token>& tokens, const std::uint8_t* data,
                                      const std::vector<std::size_t>& starts) {
  BitWriter out;
  const Codes fixed = FixedCodes();
  std::uint64_t at = 0;  // the block's first byte in data
  for (std::size_t block = 0; block < starts.size(); ++block) {
    const std::size_t first = starts[block];
    const std::size_t end = block + 1 < starts.size() ? starts[block + 1] : tokens.size();
    const bool last = block + 1 == starts.size();
    SymbolCounts counts;
    for (std::size_t i = first; i < end; ++i) AddToken(counts, tokens[i]);
    const DynamicCode dynamic = MakeDynamicCode(counts);
    const std::uint64_t fixed_bits = FixedBlockBits(counts);
    // The stored cost takes the current bit offset because its padding depends on it. Stored wins
    // only when strictly smaller than both coded sizes.
    if (StoredBlockBits(counts.bytes, out.bit_offset()) < std::min(dynamic.bits, fixed_bits)) {
      PutStored(out, data + at, counts.bytes, last);
    } else {
      // A tie between fixed and dynamic goes to fixed, which sends no code header.
      const bool use_fixed = fixed_bits <= dynamic.bits;
      out.Put(last ? 1 : 0, 1);
      // Block type 1 is the fixed code, 2 a dynamic one.
      out.Put(use_fixed ? 1 : 2, 2);
      if (!use_fixed) PutHeader(out, dynamic);
      PutTokens(out, use_fixed ? fixed : DynamicCodes(dynamic), tokens.data() + first, end - first);
    }
    // Advanced after coded blocks too, so a later stored block starts at its own first byte.
    at += counts.bytes;
  }
  return out.Finish();
}

}  // namespace deflate_blocks
