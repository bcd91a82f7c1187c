/*
 * Writes ZIP archives field by field, all little-endian. Each entry's stored form is worked out
 * first; then come the local headers with their data, a central directory whose records point back
 * at those headers, and the end record. Any field a test sets overrides the value the data
 * implies. The optional layout receives each record's offset, so a test can change bytes
 * afterwards with Patch16 and Patch32.
 */
#include "support/raw_zip.h"

#include <zlib.h>

#include <stdexcept>

namespace test_support {
namespace {

void Put(std::string& out, uint32_t value, int bytes) {
  // Bytes are written lowest first, so Put(out, 0x04034B50, 4) appends 50 4B 03 04.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

struct Stored {
  std::string bytes;  // the data as written
  uint32_t crc;
  uint32_t size;
  uint32_t compressed_size;
};

Stored StoredForm(const RawEntry& entry) {
  Stored stored;
  // raw_data takes priority; without it, method 8 is deflated and every other method writes data
  // unchanged.
  stored.bytes = entry.raw_data ? *entry.raw_data : entry.method == 8 ? Deflated(entry.data) : entry.data;
  // The CRC and size default to those of the uncompressed data, and the compressed size defaults
  // to the bytes actually written, so a false value in one field leaves the others true.
  stored.crc = entry.crc.value_or(ZipCrc32(entry.data));
  stored.size = entry.size.value_or(static_cast<uint32_t>(entry.data.size()));
  stored.compressed_size = entry.compressed_size.value_or(static_cast<uint32_t>(stored.bytes.size()));
  return stored;
}

// The fields that the local header and the directory record share, from "version
// needed" to the name length.
void PutCommonFields(std::string& out, const RawEntry& entry, const Stored& stored) {
  // 20 means version 2.0.
  Put(out, 20, 2);  // version needed
  Put(out, entry.flags, 2);
  Put(out, entry.method, 2);
  Put(out, entry.dos_time, 2);
  Put(out, entry.dos_date, 2);
  Put(out, stored.crc, 4);
  Put(out, stored.compressed_size, 4);
  Put(out, stored.size, 4);
  Put(out, static_cast<uint32_t>(entry.name.size()), 2);
}

}  // namespace

std::string RawZip(const std::vector<RawEntry>& entries, const std::string& comment, RawZipLayout* layout) {
  RawZipLayout where;
  std::string zip;
  std::vector<Stored> stored;
  for (const RawEntry& entry : entries) {
    stored.push_back(StoredForm(entry));
    where.local_headers.push_back(zip.size());
    Put(zip, 0x04034B50, 4);
    PutCommonFields(zip, entry, stored.back());
    Put(zip, static_cast<uint32_t>(entry.extra.size()), 2);
    // The data follows the name and extra field directly; no data descriptor is written, even when
    // flag bit 3 is set.
    zip += entry.name + entry.extra + stored.back().bytes;
  }
  where.directory = zip.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    where.directory_records.push_back(zip.size());
    Put(zip, 0x02014B50, 4);
    Put(zip, entries[i].made_by, 2);
    PutCommonFields(zip, entries[i], stored[i]);
    Put(zip, static_cast<uint32_t>(entries[i].extra.size()), 2);
    Put(zip, 0, 2);  // comment
    Put(zip, 0, 2);  // disk
    Put(zip, 0, 2);  // internal attributes
    Put(zip, entries[i].external_attributes, 4);
    // Each record points at its entry's local header through the offsets gathered in the first
    // loop, so both loops must visit the entries in the same order.
    Put(zip, static_cast<uint32_t>(where.local_headers[i]), 4);
    zip += entries[i].name + entries[i].extra;
  }
  where.end_record = zip.size();
  Put(zip, 0x06054B50, 4);
  Put(zip, 0, 2);  // this disk
  Put(zip, 0, 2);  // the directory's disk
  // The count for this disk and the total count are the same, truncated to 16 bits.
  Put(zip, static_cast<uint32_t>(entries.size()), 2);
  Put(zip, static_cast<uint32_t>(entries.size()), 2);
  // The directory's size is the distance from its start to the end record.
  Put(zip, static_cast<uint32_t>(where.end_record - where.directory), 4);
  Put(zip, static_cast<uint32_t>(where.directory), 4);
  Put(zip, static_cast<uint32_t>(comment.size()), 2);
  zip += comment;
  // The layout is copied out only once the whole archive has been written.
  if (layout != nullptr) *layout = where;
  return zip;
}

std::string Deflated(const std::string& data, int level, DeflateStrategy strategy) {
  // Negative window bits (-15) select raw deflate, with no zlib header or trailer; 9 is the memory
  // level.
  static_assert(kRunsOnly == Z_RLE && kFixedCodes == Z_FIXED);
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 9, strategy) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // deflateBound gives an upper limit for the whole output, so a single Z_FINISH call is expected
  // to finish the stream, and any other result throws.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(stream.total_out);
  return out;
}

uint32_t ZipCrc32(const std::string& data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

uint16_t DosDate(int year, int month, int day) {
  // Years since 1980 go in bits 9 to 15, the month in bits 5 to 8 and the day in bits 0 to 4, so
  // 1980-01-01 gives 0<<9 | 1<<5 | 1 = 0x21, the RawEntry default.
  return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
}

uint16_t DosTime(int hour, int minute, int second) {
  // Seconds are stored halved, so odd seconds round down: 12:30:45 gives 12<<11 | 30<<5 | 22.
  return static_cast<uint16_t>(hour << 11 | minute << 5 | second / 2);
}

RawEntry DatedEntry(const std::string& name, const std::string& data, uint16_t date, uint16_t time,
                    uint32_t attributes) {
  RawEntry entry;
  entry.name = name;
  entry.data = data;
  entry.dos_date = date;
  entry.dos_time = time;
  entry.external_attributes = attributes;
  return entry;
}

std::string UnicodePathField(uint32_t stored_crc, const std::string& utf8) {
  std::string field;
  Put(field, 0x7075, 2);
  // The data size counts the version byte, the four-byte CRC and the name, which is 5 plus the
  // name's length; the ID and the size field itself are not counted.
  Put(field, static_cast<uint32_t>(5 + utf8.size()), 2);
  Put(field, 1, 1);  // version
  Put(field, stored_crc, 4);
  return field + utf8;
}

void Patch16(std::string& zip, size_t at, uint16_t value) {
  for (int i = 0; i < 2; ++i) zip[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void Patch32(std::string& zip, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace test_support
