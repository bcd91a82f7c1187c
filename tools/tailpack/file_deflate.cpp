#include "tailpack/file_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>

#include "deflate/reblock.h"
#include "host_extractor/zip_directory.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// libdeflate's levels for the whole files. Level 10 is its near-optimal parsing with the
// fewest passes; best then cuts the blocks again by their cost, which gains more than
// levels 11 and 12 at less time. Level 6 is about zlib's default in size and quicker.
constexpr int kBestLevel = 10;
constexpr int kFastLevel = 6;
// zlib's levels for the files above kWholeFileLimit.
constexpr int kStreamBestLevel = 9;
constexpr int kStreamFastLevel = 6;
constexpr std::size_t kBlock = 1 << 20;

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0) {
  return libdeflate_crc32(crc, bytes, count);
}

std::runtime_error ReadError(const fs::path& path) { return std::runtime_error(path.string() + ": read error"); }
std::runtime_error SizeChanged(const fs::path& path) {
  return std::runtime_error(path.string() + ": its size changed while it was packed");
}

// Reads the file's size bytes, each block handed to use; the file must end there.
template <typename Use>
void ReadBlocks(const fs::path& path, std::uint64_t size, std::size_t block, Use use) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReadError(path);
  Bytes buffer(static_cast<std::size_t>(std::min<std::uint64_t>(size, block)));
  for (std::uint64_t left = size; left > 0;) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(in.gcount()) != count) throw in.eof() ? SizeChanged(path) : ReadError(path);
    left -= count;
    if (!use(buffer.data(), count, left == 0)) return;
  }
  if (in.peek() != std::ifstream::traits_type::eof()) throw SizeChanged(path);
}

PackedFile Stored(const fs::path& path, std::uint64_t size) {
  PackedFile file{kMethodStored, 0, size, Bytes(static_cast<std::size_t>(size))};
  std::size_t at = 0;
  ReadBlocks(path, size, kBlock, [&](const std::uint8_t* bytes, std::size_t count, bool) {
    std::copy(bytes, bytes + count, file.data.begin() + static_cast<std::ptrdiff_t>(at));
    at += count;
    return true;
  });
  file.crc = Crc32(file.data.data(), file.data.size());
  return file;
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

PackedFile DeflatedWhole(const fs::path& path, std::uint64_t size, int level, bool reblock) {
  PackedFile file = Stored(path, size);
  if (size < 2) return file;
  const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(level));
  if (!compressor) throw std::bad_alloc();
  // Room for one byte less than the file: what does not fit is no smaller, and is stored.
  Bytes deflated(file.data.size() - 1);
  const std::size_t count = libdeflate_deflate_compress(compressor.get(), file.data.data(), file.data.size(),
                                                        deflated.data(), deflated.size());
  if (count == 0) return file;
  deflated.resize(count);
  if (reblock) {
    Bytes again = deflate_blocks::Reblock(file.data.data(), file.data.size(), deflated.data(), deflated.size());
    if (!again.empty()) deflated = std::move(again);
  }
  deflated.shrink_to_fit();
  file.method = kMethodDeflated;
  file.data = std::move(deflated);
  return file;
}

struct StreamEnd {
  z_stream* stream;
  ~StreamEnd() { deflateEnd(stream); }
};

PackedFile DeflatedStream(const fs::path& path, std::uint64_t size, int level) {
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
  const StreamEnd end{&stream};
  PackedFile file{kMethodDeflated, 0, size, {}};
  bool smaller = true;
  ReadBlocks(path, size, kBlock, [&](const std::uint8_t* bytes, std::size_t count, bool last) {
    file.crc = Crc32(bytes, count, file.crc);
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = static_cast<uInt>(count);
    int status = Z_OK;
    do {
      const std::size_t used = file.data.size();
      file.data.resize(used + kBlock);
      stream.next_out = file.data.data() + used;
      stream.avail_out = static_cast<uInt>(kBlock);
      status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      file.data.resize(file.data.size() - stream.avail_out);
    } while (last ? status != Z_STREAM_END : stream.avail_out == 0);
    // Once it is as large as the file it can only be stored; no need to deflate the rest.
    smaller = file.data.size() < size;
    return smaller;
  });
  if (!smaller) return Stored(path, size);
  file.data.shrink_to_fit();
  return file;
}

}  // namespace

std::optional<Compression> ParseCompression(std::string_view text) {
  if (text == "best") return Compression::kBest;
  if (text == "fast") return Compression::kFast;
  if (text == "store") return Compression::kStore;
  return std::nullopt;
}

PackedFile PackFile(const fs::path& path, std::uint64_t size, Compression compression,
                    std::uint64_t whole_file_limit) {
  if (compression == Compression::kStore) return Stored(path, size);
  const bool best = compression == Compression::kBest;
  if (size > whole_file_limit) return DeflatedStream(path, size, best ? kStreamBestLevel : kStreamFastLevel);
  return DeflatedWhole(path, size, best ? kBestLevel : kFastLevel, best);
}

}  // namespace tailpack
