// The packer's block re-coder. The first byte chooses: a libdeflate level at which the
// rest is deflated and coded again, which must inflate to the rest; or the rest taken as
// a deflate stream, which the token reader must read safely, and whose tokens written in
// the chosen blocks must inflate to what zlib makes of the stream.
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "deflate/block_split.h"
#include "deflate/block_writer.h"
#include "deflate/reblock.h"
#include "deflate/token_reader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxInflated = 1 << 20;

// zlib's reading of a whole raw stream; false when it refuses it or it runs past the bound.
bool Inflate(const std::uint8_t* stream, std::size_t size, Bytes& out) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) std::abort();
  out.assign(kMaxInflated, 0);
  z.next_in = const_cast<Bytef*>(stream);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const bool whole = inflate(&z, Z_FINISH) == Z_STREAM_END;
  out.resize(out.size() - z.avail_out);
  inflateEnd(&z);
  return whole;
}

void Recode(const std::uint8_t* data, std::size_t size, int level) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  Bytes stream(size + 1024);
  stream.resize(libdeflate_deflate_compress(compressor, data, size, stream.data(), stream.size()));
  libdeflate_free_compressor(compressor);
  const Bytes again = deflate_blocks::Reblock(data, size, stream.data(), stream.size());
  if (again.empty()) return;
  Bytes out;
  if (again.size() >= stream.size() || !Inflate(again.data(), again.size(), out) || out != Bytes(data, data + size))
    std::abort();
}

void ReadAndWrite(const std::uint8_t* stream, std::size_t size) {
  std::vector<deflate_blocks::Token> tokens;
  if (!deflate_blocks::ReadTokens(stream, size, tokens)) return;
  Bytes data;
  // A stream the reader takes but zlib refuses, for a distance before the start, say,
  // has no data to compare with.
  if (!Inflate(stream, size, data)) return;
  std::size_t covered = 0;
  for (const auto token : tokens) covered += token.distance == 0 ? 1 : token.length;
  if (covered != data.size()) std::abort();
  Bytes out;
  const Bytes again = deflate_blocks::WriteBlocks(tokens, data.data(), deflate_blocks::ChooseBlocks(tokens));
  if (!Inflate(again.data(), again.size(), out) || out != data) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 100000) return 0;
  const int choice = data[0] % 14;
  if (choice < 13)
    Recode(data + 1, size - 1, choice);
  else
    ReadAndWrite(data + 1, size - 1);
  return 0;
}
