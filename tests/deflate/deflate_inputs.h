// Data for the re-coder's tests, each of a kind that makes the coder choose differently,
// and the two codecs it is held to.
#pragma once

#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/random_bytes.h"

namespace deflate_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string Manual(std::size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line)
    text += "Line " + std::to_string(line * 37 % 1000) + " of the manual: press F1 for help, Esc to leave.\r\n";
  return text.substr(0, size);
}

struct Input {
  const char* name;
  Bytes data;
};

// Text, noise past a stored block's 65,535 bytes, one byte repeated (matches of 258 at
// distance 1), bytes that never repeat (no matches, so no distance code), and text and
// noise in turns, whose blocks want cutting where the kind changes.
inline std::vector<Input> Inputs() {
  std::string all_bytes;
  for (int i = 0; i < 256; ++i) all_bytes += static_cast<char>(i);
  std::string turns;
  for (std::uint32_t part = 0; part < 6; ++part) turns += Manual(20000) + PseudoRandomBytes(8000, part);
  return {{"one byte", {'A'}},
          {"text", BytesOf(Manual(50000))},
          {"noise", BytesOf(PseudoRandomBytes(70000, 3))},
          {"one byte repeated", Bytes(100000, 'x')},
          {"no repeats", BytesOf(all_bytes)},
          {"text and noise in turns", BytesOf(turns)}};
}

inline Bytes LibdeflateStream(const Bytes& data, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  Bytes out(data.size() + 1024);
  out.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// What zlib's inflate makes of a raw deflate stream that must end exactly where it does;
// nothing when it refuses it.
inline std::optional<Bytes> Inflate(const Bytes& stream, std::size_t size) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  Bytes out(size + 1);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

}  // namespace deflate_test
