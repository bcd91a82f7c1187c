/*
 * Replays, step by step, what the installer does with the member library at the end of its file,
 * and records each step that would fail or misbehave as an error or a warning. Run works in a
 * fixed order. ReadDirectory scans for the trailer and reads the entries. CheckEntries and
 * CheckScreen judge the entries and the two screen members. LoadCatalogue reads the info members
 * into products. For each distinct product, CheckPieces, PiecesCopy and CheckChecksum judge its
 * archive pieces, and CheckStrayPieces reports the rest. All findings and per-product results
 * collect in result_, which Run moves out, so each model is run once.
 */
#include "tailpack/verify.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

#include "library/catalogue.h"
#include "library/format.h"
#include "library_io/library_scan.h"
#include "library/parse_number.h"
#include "tailpack/product_info.h"

namespace tailpack {
namespace {

// ReadLine ends a line at this byte only; a lone LF is kept as an ordinary character.
constexpr std::uint8_t kCarriageReturn = 13;

// One directory entry as the model keeps it, copied from the scan in ReadDirectory.
struct Entry {
  int number;  // from 1, in directory order
  std::string name;
  std::int32_t size;
  std::int32_t offset;
  // True when the stored name length is at most kMemberNameCapacity; the duplicate and stray-piece
  // checks skip entries where it is false.
  bool name_fits;  // a name length above 12: the installer compares the 12-byte field
};

// One line of an info member as ReadLine finds it.
struct Line {
  std::string text;        // as the installer keeps it: at most 255 characters
  // Counts every byte before the CR, also those past kLineCapacity, so ReadInfo can warn about the
  // cut.
  std::size_t length = 0;  // as written
  // ReadInfo counts a line as complete only when this lies before the member's end.
  std::uint64_t cr = 0;    // position of the CR, or the file's end
  std::uint64_t next = 0;  // where the following line starts
};

// Wraps the text in double quotes as it is, without escaping, for messages.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Upper-cases ASCII letters only; other bytes pass unchanged.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Detects ASCII lower-case only, matching what Upper changes.
bool HasLowerCase(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// ReadMemberLine: up to the CR or the end of the file; the byte after the CR is skipped.
Line ReadLine(std::span<const std::uint8_t> file, std::uint64_t position) {
  Line line;
  while (position < file.size() && file[position] != kCarriageReturn) {
    // Bytes past kLineCapacity are counted in length but dropped from text.
    if (line.text.size() < kLineCapacity) line.text += static_cast<char>(file[position]);
    ++line.length;
    ++position;
  }
  line.cr = position;
  // The CR and the byte after it are both skipped, whatever that byte is: "AB\r\nC" read from 0
  // gives text "AB", cr 2, next 4.
  if (position < file.size()) ++position;
  if (position < file.size()) ++position;
  line.next = position;
  return line;
}

// A text that ParseNumber reads as 0 because it is one, not because it is no number.
bool IsWrittenZero(const std::string& text) {
  // Leading blanks are skipped, then one sign and one '$', then only '0' digits may follow: "
  // -$000" is true, while "", "-" and "0x" are false.
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  std::string_view digits(text);
  digits.remove_prefix(start);
  if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
  if (digits.starts_with('$')) digits.remove_prefix(1);
  return !digits.empty() && digits.find_first_not_of('0') == std::string_view::npos;
}

// A model of the installer: what it does with the file, step by step, and where it fails.
class InstallerModel {
 public:
  // Only the span is kept, so the bytes must outlive the model.
  explicit InstallerModel(std::span<const std::uint8_t> file) : file_(file) {}

  // starts begins true once a directory is read; CheckScreen and LoadCatalogue clear it for faults
  // that stop the installer at start.
  InstallerCheck Run() {
    if (ReadDirectory()) {
      result_.starts = true;
      CheckEntries();
      CheckScreen("INSTALL.BIN", true);
      CheckScreen("INSTALL.MSG", false);
      LoadCatalogue();
      // Pieces are checked once per distinct base, and the verdict is then given to each
      // occurrence, so extracts stays parallel to products.
      std::vector<std::string> bases = result_.products;  // a doubled info member offers its product twice
      std::sort(bases.begin(), bases.end());
      bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
      std::map<std::string, bool> extracts;
      for (const std::string& base : bases) {
        const int pieces = CheckPieces(base);
        extracts[base] = pieces > 0 && PiecesCopy(base, pieces) && CheckChecksum(base, pieces);
      }
      for (const std::string& base : result_.products) result_.extracts.push_back(extracts[base]);
      CheckStrayPieces();
    }
    return std::move(result_);
  }

 private:
  // Findings keep the order in which the checks run.
  void Error(const std::string& message) { result_.findings.push_back({Severity::kError, message}); }
  void Warning(const std::string& message) { result_.findings.push_back({Severity::kWarning, message}); }

  // FindMember: the query upper-cased, the stored names (never more than their 12-byte
  // field) compared as they are, the last wins.
  const Entry* Find(const std::string& query) const {
    // Only the query is upper-cased: a stored name with lower-case letters never matches, and with
    // duplicates the last entry is returned.
    const std::string name = Upper(query);
    const Entry* found = nullptr;
    for (const Entry& entry : entries_)
      if (entry.name == name) found = &entry;
    return found;
  }

  // A piece's entry; one exists for every number the joining found.
  const Entry& Piece(const std::string& base, int number, int last) const {
    // The result of Find is dereferenced unchecked, so this is only called for numbers up to the
    // last piece CheckPieces returned.
    return *Find(PieceName(base, std::uint64_t(number), number == last));
  }

  // The member that holds a position of the file, by the directory before the trailer
  // at trailer, for messages; empty when there is none.
  std::string MemberAt(std::uint64_t position, std::uint64_t trailer) const {
    // Rescans the directory as if the trailer were at trailer; offsets and sizes are taken as
    // unsigned 32-bit, so negative ones become large.
    for (const ScannedEntry& entry : ScanDirectory(file_, trailer).entries) {
      const std::uint64_t offset = std::uint32_t(entry.member.offset);
      if (position >= offset && position < offset + std::uint32_t(entry.member.size)) return entry.member.name;
    }
    return "";
  }

  bool ReadDirectory() {
    // markers holds every marker position the scan found; the messages below tell why the
    // installer's own scan missed them.
    const LibraryScan scan = ScanLibrary(file_);
    const std::vector<std::uint64_t>& markers = scan.markers;
    if (!scan.directory) {
      // The search window is the last kMarkerWindow bytes, or the whole file when it is shorter.
      const std::uint64_t window = file_.size() > kMarkerWindow ? file_.size() - kMarkerWindow : 0;
      // A marker inside the window that the scan still did not take.
      const auto hidden = std::find_if(markers.begin(), markers.end(), [&](std::uint64_t at) { return at >= window; });
      if (hidden != markers.end())
        Error("the installer finds no member library: the marker \"JuNX\" at byte " + std::to_string(*hidden) +
              " is hidden from its scan, because the bytes just before it begin the marker as well and the scan "
              "does not look at a mismatching byte twice");
      else if (!markers.empty())
        Error("the installer finds no member library: the marker \"JuNX\" at byte " + std::to_string(markers.back()) +
              " starts " + std::to_string(file_.size() - markers.back()) +
              " bytes before the end of the file, but the installer only searches the last 1280 bytes");
      else
        Error("the installer finds no member library: no marker \"JuNX\" in the last 1280 bytes of the file");
      return false;
    }
    const Directory& directory = *scan.directory;
    trailer_ = directory.trailer_offset;
    // The scan took earlier marker bytes as the trailer, so the last marker, possibly the real
    // one, is never reached.
    if (markers.back() > trailer_) {
      const std::string member = MemberAt(trailer_, markers.back());
      Error("the installer's scan stops at marker bytes \"JuNX\" at byte " + std::to_string(trailer_) +
            (member.empty() ? "" : " (inside member " + Quoted(member) + ")") +
            " and takes them for the trailer; the marker at byte " + std::to_string(markers.back()) +
            " is never reached");
    }
    // Each fault but kNone leaves no entries to check, so the model stops as the installer cannot
    // open its library.
    switch (directory.fault) {
      case DirectoryFault::kNone:
        break;
      case DirectoryFault::kNoEntryCount:
        Error("the file ends right after the marker at byte " + std::to_string(trailer_) +
              ", before the entry count: the installer cannot open its library");
        return false;
      case DirectoryFault::kCountOutOfRange:
        Error("the entry count " + std::to_string(directory.count) +
              " is outside 0 to 64, the directory the installer holds");
        return false;
      case DirectoryFault::kBeforeFileStart:
        // The entries would span count times kMemberEntrySize bytes ending at the trailer, which
        // is more than the trailer's offset; the message gives the excess.
        Error("the directory of " + std::to_string(directory.count) + " entries would begin " +
              std::to_string(std::uint64_t(directory.count) * kMemberEntrySize - trailer_) +
              " bytes before the start of the file");
        return false;
    }
    // Numbers count from 1 in directory order, as the messages show them.
    int number = 0;
    for (const ScannedEntry& entry : directory.entries)
      entries_.push_back({++number, entry.member.name, entry.member.size, entry.member.offset,
                          entry.name_length <= kMemberNameCapacity});
    return true;
  }

  // At most one name fault is given per entry, and bounds are checked apart from the name.
  void CheckEntries() {
    std::map<std::string, std::vector<int>> numbers;
    for (const Entry& entry : entries_) {
      const std::string label = "member " + Quoted(entry.name) + " (entry " + std::to_string(entry.number) + ")";
      if (!entry.name_fits)
        Error("entry " + std::to_string(entry.number) +
              " has a name length above 12: the installer reads the 12 bytes of its name field instead");
      else if (entry.name.empty())
        Error("entry " + std::to_string(entry.number) + " has an empty name: the installer can never find it");
      else if (HasLowerCase(entry.name))
        Error(label +
              " has lower-case letters: the installer upper-cases the names it looks for, so it can never "
              "find this one");
      // The sum is taken in 64 bits so that two large 32-bit values cannot overflow.
      if (entry.offset < 0 || entry.size < 0 || std::uint64_t(entry.offset) + std::uint64_t(entry.size) > file_.size())
        Error(label + " claims " + std::to_string(entry.size) + " bytes at offset " + std::to_string(entry.offset) +
              ", outside the file of " + std::to_string(file_.size()) + " bytes");
      else if (std::uint64_t(entry.offset) + std::uint64_t(entry.size) > trailer_ - entries_.size() * kMemberEntrySize)
        Error(label + " reaches into the directory at the end of the file");
      // Names cut to their field are left out, as the name check above already reported them.
      if (entry.name_fits) numbers[entry.name].push_back(entry.number);
    }
    for (const auto& [name, list] : numbers) {
      // Only names listed two or more times are reported.
      if (list.size() < 2) continue;
      std::string which;
      for (int number : list) which += (which.empty() ? "" : ", ") + std::to_string(number);
      Error("member " + Quoted(name) + " is in the directory " + std::to_string(list.size()) + " times (entries " +
            which + "): the installer only ever reads the last one");
    }
  }

  // required marks INSTALL.BIN: its absence stops the installer, while a missing INSTALL.MSG is no
  // finding.
  void CheckScreen(const std::string& name, bool required) {
    const Entry* entry = Find(name);
    if (entry == nullptr) {
      if (required) {
        Error(
            "no member INSTALL.BIN: the installer stops at start with \"Sorry, file INSTALL.BIN has been damaged."
            "  You will need to obtain\"");
        result_.starts = false;
      }
      return;
    }
    // Negative values are already reported by CheckEntries.
    if (entry->size < 0 || entry->offset < 0) return;  // reported with the entry
    const std::string role = required ? "the title screen" : "the notice screen";
    // The installer reads a whole screen image from the offset whatever the size, so the file must
    // hold 4000 bytes there.
    if (std::uint64_t(entry->offset) + kScreenImageSize > file_.size())
      Error(name + " has " + std::to_string(entry->size) +
            " bytes and the file ends before 4000 bytes from its start: " + role +
            " is read short and stays partly undrawn");
    else if (entry->size < static_cast<std::int32_t>(kScreenImageSize))
      Error(name + " has " + std::to_string(entry->size) + " bytes, fewer than a screen's 4000: " + role +
            " shows the " + std::to_string(kScreenImageSize - std::size_t(entry->size)) +
            " bytes that follow it in the file as well");
    else if (entry->size > static_cast<std::int32_t>(kScreenImageSize))
      Warning(name + " has " + std::to_string(entry->size) + " bytes; " + role + " shows only the first 4000");
  }

  // LoadCatalogue: info members in directory order, at most seven accepted.
  void LoadCatalogue() {
    // accepted counts only info members with a right signature.
    int accepted = 0;
    for (const Entry& listed : entries_) {
      // The suffix is compared case-sensitively; names not ending in upper-case ".X00" are no info
      // members.
      if (listed.name.size() < 4 || !listed.name.ends_with(".X00")) continue;
      // From then on, any further info member is reported and skipped.
      if (accepted == kMaxProducts) {
        Error("info member " + Quoted(listed.name) +
              " is never read: the installer offers seven products and looks no further");
        continue;
      }
      // A listed name fails Find only when it has lower-case letters, because the upper-cased
      // query then differs from it.
      const Entry* entry = Find(listed.name);
      if (entry == nullptr) {
        Error("info member " + Quoted(listed.name) +
              " has lower-case letters: the installer lists it but cannot open it, and stops at start with "
              "\"Error:  file ... is damaged.  Check your disk\"");
        result_.starts = false;
        continue;
      }
      if (ReadInfo(*entry)) {
        ++accepted;
        // The product is the name without ".X00".
        result_.products.push_back(entry->name.substr(0, entry->name.size() - 4));
      }
    }
    if (accepted == 0) {
      Error("no product: the installer stops at start with \"Crucial files are missing from the directory\"");
      result_.starts = false;
    }
  }

  // Reads the nine lines; true when the signature is right.
  bool ReadInfo(const Entry& entry) {
    // Offsets outside the file are reported by CheckEntries; the product is then not accepted.
    if (entry.offset < 0 || std::uint64_t(entry.offset) > file_.size()) return false;  // reported with the entry
    const std::string name = Quoted(entry.name);
    // A negative size is treated as 0 for the member's end.
    const std::uint64_t end = std::uint64_t(entry.offset) + std::uint64_t(std::max(entry.size, 0));
    std::vector<Line> lines;
    std::uint64_t position = std::uint64_t(entry.offset);
    // All nine lines are read even past the member's end, as the installer continues into the
    // following bytes.
    for (int i = 0; i < kInfoLines; ++i) {
      lines.push_back(ReadLine(file_, position));
      position = lines.back().next;
    }
    const auto complete = std::count_if(lines.begin(), lines.end(), [&](const Line& line) { return line.cr < end; });
    if (complete < kInfoLines) {
      const auto member = file_.subspan(std::size_t(entry.offset), std::size_t(end - std::uint64_t(entry.offset)));
      // Calls out a member whose lines end with LF alone, a common cause of the short count.
      const bool lf_only = std::find(member.begin(), member.end(), kCarriageReturn) == member.end() &&
                           std::find(member.begin(), member.end(), std::uint8_t{10}) != member.end();
      Error("info member " + name + " has " + std::to_string(complete) +
            " of its nine lines: the installer reads the rest from the bytes that follow it in the file" +
            (lf_only ? " (its lines end with LF alone; the installer needs CR LF)" : ""));
    }
    for (int i = 0; i < kInfoLines; ++i)
      if (lines[i].length > kLineCapacity)
        Warning("info member " + name + ", line " + std::to_string(i + 1) + " has " + std::to_string(lines[i].length) +
                " characters; the installer keeps " + std::to_string(kLineCapacity));

    // Only the first kSignatureCapacity characters count, so a longer first line still passes when
    // it starts with "TDS".
    const std::string signature = lines[0].text.substr(0, kSignatureCapacity);
    if (signature != "TDS") {
      Error("info member " + name + " starts with " + Quoted(signature) +
            " instead of \"TDS\": the product is dropped and never offered");
      return false;
    }
    const struct {
      int line;
      const char* field;
      std::size_t capacity;
    } fields[] = {{2, "title", kTitleCapacity}, {5, "default directory", kDirectoryCapacity}, {6, "run command", kRunCommandCapacity}};
    for (const auto& field : fields) {
      const std::string& text = lines[field.line - 1].text;
      if (text.size() > field.capacity)
        Warning("info member " + name + ": the " + field.field + " " + Quoted(text) + " has " +
                std::to_string(text.size()) + " characters; the installer keeps " + std::to_string(field.capacity) +
                ": " + Quoted(text.substr(0, field.capacity)));
    }
    if (lines[1].text.empty())
      Warning("info member " + name + " has no title: the menu shows its base name and no free-space check is made");
    const std::string& required = lines[3].text;
    // text is at most kLineCapacity characters, so its size fits the 16-bit length.
    const std::int32_t bytes = ParseNumber(Text{required.data(), static_cast<std::uint16_t>(required.size())});
    // ParseNumber gives 0 both for a written zero and for no number; IsWrittenZero tells them
    // apart, and an empty line gets no warning.
    if (bytes == 0 && !IsWrittenZero(required) && !required.empty())
      Warning("info member " + name + ": the required space " + Quoted(required) +
              " is not a number: the installer reads 0 and makes no free-space check");
    else if (bytes < 0)
      Warning("info member " + name + ": the required space " + Quoted(required) +
              " is negative: the free-space check never refuses");
    return true;
  }

  // The joining of archive pieces: .Z0n is looked for before .X0n, numbers 1 to 9 only.
  // Returns the number of pieces the installer joins, 0 when it refuses the product.
  int CheckPieces(const std::string& base) {
    // The loop ends at the first .Z0n: AB.X01, AB.X02, AB.Z03 give 3, while a gap at 2 returns 0
    // at once.
    int last = 0;
    for (int number = 1; number <= kMaxPieces && last == 0; ++number) {
      const std::string digit = std::to_string(number);
      const bool z = Find(base + ".Z0" + digit) != nullptr;
      const bool x = Find(base + ".X0" + digit) != nullptr;
      // A .Z0n wins over an .X0n of the same number.
      if (z && x)
        Error("product " + base + " has both " + base + ".Z0" + digit + " and " + base + ".X0" + digit +
              ": the installer takes " + base + ".Z0" + digit + " as the last piece and never joins " + base + ".X0" +
              digit);
      if (z) {
        last = number;
      } else if (!x) {
        Error("product " + base + ": piece " + digit + " is missing (neither " + base + ".Z0" + digit + " nor " + base +
              ".X0" + digit + "): installing it stops with \"Sorry, the file ... is damaged.  You'll need to\"");
        return 0;
      }
    }
    // Only reached when .X01 to .X09 all exist and no .Z0n does.
    if (last == 0) {
      Error("product " + base + " has no last piece: after " + base + ".X01 to " + base +
            ".X09 the installer cuts piece number 10 to \".X01\" and joins the pieces over and over until the disk "
            "is full");
      return 0;
    }
    // Pieces numbered past the last one are reported, in both forms.
    for (int number = last + 1; number <= kMaxPieces; ++number)
      for (const char* form : {".X0", ".Z0"})
        if (Find(base + form + std::to_string(number)) != nullptr)
          Error("member " + base + form + std::to_string(number) + " is never joined: " + base + ".Z0" +
                std::to_string(last) + " is the last piece of product " + base);
    return last;
  }

  // Whether every piece can be copied: a size of its own, and bytes inside the file
  // (pieces outside it are reported with their entries).
  bool PiecesCopy(const std::string& base, int pieces) const {
    // Called only with the count CheckPieces returned, so every Piece lookup succeeds.
    for (int number = 1; number <= pieces; ++number) {
      const Entry& piece = Piece(base, number, pieces);
      if (piece.size < 0) return false;
      // A zero size needs no check of its offset.
      if (piece.size == 0) continue;  // nothing is read
      if (piece.offset < 0 || std::uint64_t(piece.offset) + std::uint64_t(piece.size) > file_.size()) return false;
    }
    return true;
  }

  // The checksum line where the installer takes it: the tenth line of the info member,
  // lying wholly inside the member, "CRC32 " and eight hexadecimal digits.
  std::optional<std::uint32_t> ChecksumOf(const Entry& info) const {
    // A negative offset or size means no checksum line, and the pieces pass unchecked.
    if (info.offset < 0 || info.size < 0) return std::nullopt;  // the installer takes none either
    const std::uint64_t end = std::uint64_t(info.offset) + std::uint64_t(info.size);
    std::uint64_t position = std::uint64_t(info.offset);
    // Skips the nine info lines exactly as ReadInfo reads them.
    for (int i = 0; i < kInfoLines; ++i) position = ReadLine(file_, position).next;
    if (position >= end) return std::nullopt;
    const Line line = ReadLine(file_, position);
    const std::string_view text(line.text);
    // The whole line with its end bytes must lie within the member, and its length must be the tag
    // plus the digits exactly.
    if (line.next > end || text.size() != kChecksumTagLength + kChecksumDigits || !text.starts_with(kChecksumTag))
      return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text.substr(kChecksumTagLength)) {
      // Hexadecimal digits of either case are taken; "0000001F" gives 31.
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      value = value << 4 | std::uint32_t(digit);
    }
    return value;
  }

  // The joined pieces against the checksum of the info member, when it has one. A single
  // piece is named; of several, one checksum cannot tell which is damaged. False when the
  // installer refuses them.
  bool CheckChecksum(const std::string& base, int pieces) {
    // A product without a checksum line passes this step.
    const Entry* info = Find(base + ".X00");
    const std::optional<std::uint32_t> expected = info ? ChecksumOf(*info) : std::nullopt;
    if (!expected) return true;
    std::uint32_t joined = 0;
    std::string names;
    for (int number = 1; number <= pieces; ++number) {
      const Entry& piece = Piece(base, number, pieces);
      // Each piece's CRC-32 continues from the previous value, so the pieces are checked as one
      // joined stream; empty pieces add nothing.
      if (piece.size > 0) joined = Crc32(file_.subspan(std::size_t(piece.offset), std::size_t(piece.size)), joined);
      // Names are joined as "A, B and C" for the message.
      names += (number > 1 ? (number == pieces ? " and " : ", ") : "") + piece.name;
    }
    if (joined == *expected) return true;
    Error((pieces == 1 ? "product " + base + ": piece " + names + " is damaged"
                       : "product " + base + ": one of the pieces " + names + " is damaged") +
          ": the joined pieces give the CRC-32 " + ChecksumLine(joined).substr(kChecksumTagLength) + ", " + info->name +
          " names " + ChecksumLine(*expected).substr(kChecksumTagLength) +
          "; installing it stops with \"Sorry, the file ... is damaged.  You'll need to\"");
    return false;
  }

  // Members named like pieces that no offered product joins.
  void CheckStrayPieces() {
    // Reports only what CheckPieces never sees: numbers outside 1 to 9 and pieces whose base has
    // no info member.
    for (const Entry& entry : entries_) {
      const std::string& name = entry.name;
      const std::size_t dot = name.rfind('.');
      // Only names with exactly three characters after the last dot are candidates.
      if (!entry.name_fits || dot == std::string::npos || name.size() - dot != 4) continue;
      const char form = name[dot + 1];
      const std::string digits = name.substr(dot + 2);
      if ((form != 'X' && form != 'Z') ||
          !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      // digits holds two digits, so the number lies between 0 and 99.
      const int number = std::stoi(digits);
      if (form == 'X' && number == 0) continue;  // an info member
      const std::string base = name.substr(0, dot);
      // Number 0 can only be .Z00 here, since .X00 was skipped above.
      if (number == 0 || number > kMaxPieces)
        Error("member " + Quoted(name) + " is never joined: pieces are numbered 1 to 9");
      else if (Find(base + ".X00") == nullptr)
        Error("member " + Quoted(name) + " is a piece of no product: there is no info member " + base + ".X00");
    }
  }

  // The whole installer file; every offset in entries_ counts from its start.
  std::span<const std::uint8_t> file_;
  // Offset of the marker taken as the trailer; the directory lies just before it.
  std::uint64_t trailer_ = 0;
  // Filled once by ReadDirectory, in directory order.
  std::vector<Entry> entries_;
  // Moved out by Run, so it is empty after a run.
  InstallerCheck result_;
};

}  // namespace

// Warnings alone still pass; only a finding of kError severity fails.
bool InstallerCheck::Passed() const {
  return std::none_of(findings.begin(), findings.end(),
                      [](const Finding& finding) { return finding.severity == Severity::kError; });
}

// A fresh model per call, so no state is shared between checks.
InstallerCheck CheckInstaller(std::span<const std::uint8_t> file) { return InstallerModel(file).Run(); }

}  // namespace tailpack
