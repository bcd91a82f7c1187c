// tailpack verify's reading of installers: one damaged installer per flaw, built with the
// raw library writer, and the finding each must give.
#include "tailpack/verify.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/format.h"
#include "library_io/library_writer.h"
#include "tailpack/product_info.h"

namespace tailpack {
namespace {

// An installer put together entry by entry, with nothing checked: a stub, the members'
// bytes, then the directory and the trailer.
class RawInstaller {
 public:
  // Every installer starts with a 2000-byte stub, so the first member added lands at offset 2000,
  // the offset the hand-made entries below point at.
  RawInstaller() : file_(2000, 0x90) {}

  // Records the member's size and its offset, which is the file's length before the append, then
  // appends the bytes: after the stub, a first Add of 4000 bytes gets offset 2000 and the next Add
  // gets 6000.
  RawInstaller& Add(const std::string& name, const std::string& data) {
    entries_.push_back({name, static_cast<std::int32_t>(data.size()), static_cast<std::int32_t>(file_.size())});
    file_.insert(file_.end(), data.begin(), data.end());
    return *this;
  }
  // Adds a directory entry with no bytes of its own, so its fields can claim any values; the
  // damaged-entry cases rely on this.
  RawInstaller& AddEntry(const RawEntry& entry) {
    entries_.push_back(entry);
    return *this;
  }
  // Appends bytes that no entry describes; with no entries they sit right before the trailer.
  RawInstaller& Raw(const std::string& data) {
    file_.insert(file_.end(), data.begin(), data.end());
    return *this;
  }
  // Works on a copy, so a builder can be finished more than once: the entries follow in the order
  // added, then the trailer with count, which defaults to the number of entries; Finish(65) on
  // Sound's three entries gives a trailer that claims 65.
  Bytes Finish(std::optional<std::int16_t> count = {}) const {
    Bytes file = file_;
    for (const RawEntry& entry : entries_) AppendRawEntry(file, entry);
    AppendTrailer(file, count.value_or(static_cast<std::int16_t>(entries_.size())));
    return file;
  }

 private:
  // The stub and the members' bytes; the directory is written only by Finish.
  Bytes file_;
  // Entries in directory order, numbered from 1 in the verifier's findings.
  std::vector<RawEntry> entries_;
};

// An info member of nine CRLF lines: the "TDS" signature, title, a version, the required space,
// the directory, the run command and three more; the defaults draw no finding.
std::string Info(const std::string& title = "Game", const std::string& directory = "GAME",
                 const std::string& run = "GAME", const std::string& bytes = "1000") {
  return "TDS\r\n" + title + "\r\n1.0\r\n" + bytes + "\r\n" + directory + "\r\n" + run + "\r\nGAME.DOC\r\n0\r\n0\r\n";
}

// A full title screen; the findings below give a screen's size as 4000 bytes.
const std::string kScreen(kScreenImageSize, '\x07');

// The info member with the checksum line of these pieces joined.
std::string CheckedInfo(const std::string& joined) {
  // Appends a tenth line with the CRC-32 of the given bytes, so a piece that differs from them by
  // one letter makes the verifier report damage.
  return Info() + ChecksumLine(Crc32(std::span(reinterpret_cast<const std::uint8_t*>(joined.data()), joined.size()))) +
         "\r\n";
}

// INSTALL.BIN and one product GAME in one piece: installs.
RawInstaller Sound() {
  // Members follow the stub: INSTALL.BIN at 2000, GAME.X00 at 6000, then the last piece GAME.Z01;
  // a case adds its flaw to an installer that otherwise passes.
  RawInstaller installer;
  installer.Add("INSTALL.BIN", kScreen).Add("GAME.X00", Info()).Add("GAME.Z01", "extractor");
  return installer;
}

struct CheckCase {
  const char* name;
  // Called when the test runs, so each case builds its own bytes.
  std::function<Bytes()> make;
  Severity severity;
  std::string message;  // part of one finding of that severity
};

// Lets googletest name a case by its name instead of printing the struct's bytes.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class InstallerCheckFlaws : public testing::TestWithParam<CheckCase> {};

TEST_P(InstallerCheckFlaws, FindsTheFlaw) {
  const CheckCase& c = GetParam();
  const InstallerCheck check = CheckInstaller(c.make());
  // Every message, shown on failure to tell which findings came instead.
  std::string all;
  bool found = false;
  for (const Finding& finding : check.findings) {
    all += finding.message + "\n";
    // A finding matches only with the expected severity and the expected text anywhere in its
    // message.
    found = found || (finding.severity == c.severity && finding.message.find(c.message) != std::string::npos);
  }
  EXPECT_TRUE(found) << "expected \"" << c.message << "\" among:\n" << all;
  // Passed must be false for each error case and true for each warning case, so a warning case
  // must draw no error at all.
  EXPECT_EQ(check.Passed(), c.severity == Severity::kWarning) << all;
}

// Each case builds one damaged installer and names the finding it must give, by severity and a
// piece of its message.
INSTANTIATE_TEST_SUITE_P(
    DamagedInstallers, InstallerCheckFlaws,
    testing::Values(
        CheckCase{"no_marker",
                  [] {
                    Bytes file = Sound().Finish();
                    // The last six bytes are the marker and the two bytes after it, as the next
                    // cases show; cutting them leaves no marker.
                    file.resize(file.size() - 6);
                    return file;
                  },
                  Severity::kError, "no marker \"JuNX\" in the last 1280 bytes"},
        CheckCase{"marker_too_far_from_the_end",
                  [] {
                    Bytes file = Sound().Finish();
                    // 1300 trailing zeros push the marker beyond the last 1280 bytes that the
                    // installer searches.
                    file.insert(file.end(), 1300, 0);
                    return file;
                  },
                  Severity::kError, "the installer only searches the last 1280 bytes"},
        CheckCase{"marker_hidden_by_its_first_byte", [] { return RawInstaller().Raw("J").Finish(0); }, Severity::kError,
                  "is hidden from its scan"},
        CheckCase{"marker_bytes_inside_a_member",
                  [] { return Sound().Add("DATA.Z01", std::string("xxJuNX\x01\x00yy", 10)).Finish(); },
                  Severity::kError, "inside member \"DATA.Z01\""},
        CheckCase{"file_ends_after_the_marker",
                  [] {
                    Bytes file = Sound().Finish();
                    // Cutting only the two bytes after the marker leaves the marker as the file's
                    // last bytes.
                    file.resize(file.size() - 2);
                    return file;
                  },
                  Severity::kError, "the file ends right after the marker"},
        CheckCase{"more_than_64_entries", [] { return Sound().Finish(65); }, Severity::kError,
                  "entry count 65 is outside 0 to 64"},
        CheckCase{"directory_before_the_start",
                  [] {
                    // A 20-byte file whose trailer claims five entries, whose directory would have
                    // to begin before offset 0.
                    Bytes file(20, 0);
                    AppendTrailer(file, 5);
                    return file;
                  },
                  Severity::kError, "before the start of the file"},
        CheckCase{"member_outside_the_file",
                  [] {
                    // 1 << 30 is 1,073,741,824, far past the end of this file.
                    return Sound().AddEntry({"BIG.Z01", 100, 1 << 30}).Finish();
                  },
                  Severity::kError, "outside the file"},
        CheckCase{"negative_size",
                  [] {
                    // Offset 2000 is INSTALL.BIN's, so only the size -1 is wrong.
                    return Sound().AddEntry({"NEG.Z01", -1, 2000}).Finish();
                  },
                  Severity::kError, "claims -1 bytes"},
        CheckCase{"name_longer_than_12",
                  [] {
                    // The name itself has 12 characters, so the finding comes from the entry's
                    // fourth field, 13.
                    return Sound().AddEntry({"LONGNAME.Z01", 1, 2000, 13}).Finish();
                  },
                  Severity::kError, "name length above 12"},
        CheckCase{"lower_case_name", [] { return Sound().Add("readme.txt", "x").Finish(); }, Severity::kError,
                  "member \"readme.txt\" (entry 4) has lower-case letters"},
        CheckCase{"duplicate_names", [] { return Sound().Add("GAME.Z01", "again").Finish(); }, Severity::kError,
                  "member \"GAME.Z01\" is in the directory 2 times (entries 3, 4)"},
        CheckCase{"no_title_screen",
                  [] { return RawInstaller().Add("GAME.X00", Info()).Add("GAME.Z01", "x").Finish(); }, Severity::kError,
                  "no member INSTALL.BIN"},
        CheckCase{
            "title_screen_in_lower_case",
            [] {
              // The title screen is looked up by its exact name, so the lower-case one counts as
              // missing.
              return RawInstaller().Add("install.bin", kScreen).Add("GAME.X00", Info()).Add("GAME.Z01", "x").Finish();
            },
            Severity::kError, "no member INSTALL.BIN"},
        CheckCase{"title_screen_short",
                  [] {
                    // The 2000-byte last piece keeps more than 4000 bytes in the file after
                    // INSTALL.BIN's start, so only the member's own size is short.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen.substr(0, 3000))
                        .Add("GAME.X00", Info())
                        .Add("GAME.Z01", std::string(2000, 'x'))
                        .Finish();
                  },
                  Severity::kError, "INSTALL.BIN has 3000 bytes, fewer than a screen's 4000"},
        CheckCase{"title_screen_at_the_end_of_the_file",
                  [] {
                    // Placed last, the 3000-byte screen leaves too few bytes before the file's end
                    // for a 4000-byte read from its start, directory and trailer included.
                    return RawInstaller()
                        .Add("GAME.X00", Info())
                        .Add("GAME.Z01", "x")
                        .Add("INSTALL.BIN", kScreen.substr(0, 3000))
                        .Finish();
                  },
                  Severity::kError, "the file ends before 4000 bytes from its start"},
        CheckCase{"notice_screen_short", [] { return Sound().Add("INSTALL.MSG", "tiny").Finish(); }, Severity::kError,
                  "INSTALL.MSG has 4 bytes"},
        CheckCase{"title_screen_long",
                  [] {
                    // Four bytes beyond a screen give only a warning, so this installer still
                    // passes.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen + "more")
                        .Add("GAME.X00", Info())
                        .Add("GAME.Z01", "x")
                        .Finish();
                  },
                  Severity::kWarning, "shows only the first 4000"},
        CheckCase{"wrong_signature",
                  [] {
                    // substr(5) drops "TDS\r\n", so the first line reads "TDS " with a trailing
                    // space.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", "TDS \r\n" + Info().substr(5))
                        .Add("GAME.Z01", "x")
                        .Finish();
                  },
                  Severity::kError, "starts with \"TDS \" instead of \"TDS\""},
        CheckCase{"no_product", [] { return RawInstaller().Add("INSTALL.BIN", kScreen).Finish(); }, Severity::kError,
                  "\"Crucial files are missing from the directory\""},
        CheckCase{"info_member_of_five_lines",
                  [] {
                    // Five CRLF lines where the info member needs nine.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", "TDS\r\nGame\r\n1\r\n0\r\nGAME\r\n")
                        .Add("GAME.Z01", "x")
                        .Finish();
                  },
                  Severity::kError, "has 5 of its nine lines"},
        CheckCase{"info_member_with_lf_line_ends",
                  [] {
                    // Nine lines, each ended by LF alone.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", "TDS\nGame\n1\n0\nGAME\nGAME\nX\n0\n0\n")
                        .Add("GAME.Z01", "x")
                        .Finish();
                  },
                  Severity::kError, "its lines end with LF alone"},
        CheckCase{"info_member_in_lower_case", [] { return Sound().Add("more.X00", Info()).Finish(); },
                  Severity::kError,
                  "info member \"more.X00\" has lower-case letters: the installer lists it but cannot open it"},
        CheckCase{"title_cut",
                  [] {
                    // 45 characters against the 40 the installer keeps: a warning, not an error.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", Info(std::string(45, 'T')))
                        .Add("GAME.Z01", "x")
                        .Finish();
                  },
                  Severity::kWarning,
                  "the title \"" + std::string(45, 'T') + "\" has 45 characters; the installer keeps 40"},
        CheckCase{"directory_cut",
                  [] {
                    // Likewise for the directory: 25 characters against 20.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", Info("Game", std::string(25, 'D')))
                        .Add("GAME.Z01", "x")
                        .Finish();
                  },
                  Severity::kWarning, "has 25 characters; the installer keeps 20"},
        CheckCase{"run_command_cut",
                  [] {
                    // STARTTHEGAME.EXE has 16 characters, 4 more than the 12 kept.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", Info("Game", "GAME", "STARTTHEGAME.EXE"))
                        .Add("GAME.Z01", "x")
                        .Finish();
                  },
                  Severity::kWarning, "the run command \"STARTTHEGAME.EXE\" has 16 characters; the installer keeps 12"},
        CheckCase{"required_space_not_a_number",
                  [] {
                    // A required space that is not a number is only a warning.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", Info("Game", "GAME", "GAME", "1 MB"))
                        .Add("GAME.Z01", "x")
                        .Finish();
                  },
                  Severity::kWarning, "the required space \"1 MB\" is not a number"},
        CheckCase{
            "missing_piece",
            [] {
              // X01 is a piece with more to follow, so piece 2 must exist as X02 or as the last
              // piece Z02.
              return RawInstaller().Add("INSTALL.BIN", kScreen).Add("GAME.X00", Info()).Add("GAME.X01", "x").Finish();
            },
            Severity::kError, "product GAME: piece 2 is missing (neither GAME.Z02 nor GAME.X02)"},
        CheckCase{"both_forms_of_a_piece", [] { return Sound().Add("GAME.X01", "x").Finish(); }, Severity::kError,
                  "takes GAME.Z01 as the last piece and never joins GAME.X01"},
        CheckCase{"piece_after_the_last", [] { return Sound().Add("GAME.X02", "x").Finish(); }, Severity::kError,
                  "member GAME.X02 is never joined: GAME.Z01 is the last piece"},
        CheckCase{"checksum_of_one_piece",
                  [] {
                    // The checksum covers "extractor" but the one piece holds "extractoR", so the
                    // damage can be put on that piece.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", CheckedInfo("extractor"))
                        .Add("GAME.Z01", "extractoR")
                        .Finish();
                  },
                  Severity::kError, "product GAME: piece GAME.Z01 is damaged: the joined pieces give the CRC-32 "},
        CheckCase{"checksum_of_three_pieces",
                  [] {
                    // The pieces join to "onetwOthree"; with three pieces the verifier can only
                    // say one of them is damaged.
                    return RawInstaller()
                        .Add("INSTALL.BIN", kScreen)
                        .Add("GAME.X00", CheckedInfo("onetwothree"))
                        .Add("GAME.X01", "one")
                        .Add("GAME.X02", "twO")
                        .Add("GAME.Z03", "three")
                        .Finish();
                  },
                  Severity::kError, "product GAME: one of the pieces GAME.X01, GAME.X02 and GAME.Z03 is damaged"},
        CheckCase{"no_last_piece_within_nine",
                  [] {
                    // Nine X pieces and no Z piece, so the product never ends within the nine
                    // numbers a piece may have.
                    RawInstaller installer;
                    installer.Add("INSTALL.BIN", kScreen).Add("GAME.X00", Info());
                    // Names GAME.X01 to GAME.X09, one digit appended to "GAME.X0".
                    for (char n = '1'; n <= '9'; ++n) installer.Add(std::string("GAME.X0") + n, "x");
                    return installer.Finish();
                  },
                  Severity::kError, "the installer cuts piece number 10 to \".X01\""},
        CheckCase{"piece_numbered_10", [] { return Sound().Add("GAME.Z10", "x").Finish(); }, Severity::kError,
                  "member \"GAME.Z10\" is never joined: pieces are numbered 1 to 9"},
        CheckCase{"piece_of_no_product", [] { return Sound().Add("OTHER.Z01", "x").Finish(); }, Severity::kError,
                  "\"OTHER.Z01\" is a piece of no product: there is no info member OTHER.X00"},
        CheckCase{
            "eighth_product",
            [] {
              // Eight products, each complete with an info member and a last piece; only the first
              // seven are offered.
              RawInstaller installer;
              installer.Add("INSTALL.BIN", kScreen);
              // n runs from '1' to '8', giving GAME1 to GAME8.
              for (char n = '1'; n <= '8'; ++n)
                installer.Add(std::string("GAME") + n + ".X00", Info()).Add(std::string("GAME") + n + ".Z01", "x");
              return installer.Finish();
            },
            Severity::kError, "info member \"GAME8.X00\" is never read: the installer offers seven products"}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(InstallerCheck, SoundInstallerPassesWithItsProductsInMenuOrder) {
  // Sound's product plus ZED, whose pieces X01 and Z02 join in two.
  const InstallerCheck check = CheckInstaller(
      Sound().Add("INSTALL.MSG", kScreen).Add("ZED.X00", Info()).Add("ZED.X01", "a").Add("ZED.Z02", "b").Finish());
  EXPECT_TRUE(check.findings.empty()) << check.findings.front().message;
  EXPECT_TRUE(check.Passed());
  // Products come in the order of their info members in the directory, GAME before ZED.
  EXPECT_EQ(check.products, (std::vector<std::string>{"GAME", "ZED"}));
}

// What the installer's run does with each product, whatever else verify reports.
TEST(InstallerCheck, TellsWhichProductsTheInstallerExtracts) {
  // SUMMED's pieces match its checksum, DAMAGED's "aB" does not match "ab", PARTIAL has no last
  // piece and STRAY.Z07 has no info member, so it is no product at all.
  const InstallerCheck check = CheckInstaller(Sound()
                                                  .Add("SUMMED.X00", CheckedInfo("ab"))
                                                  .Add("SUMMED.X01", "a")
                                                  .Add("SUMMED.Z02", "b")
                                                  .Add("DAMAGED.X00", CheckedInfo("ab"))
                                                  .Add("DAMAGED.Z01", "aB")
                                                  .Add("PARTIAL.X00", Info())
                                                  .Add("PARTIAL.X01", "a")
                                                  .Add("STRAY.Z07", "x")
                                                  .Finish());
  EXPECT_TRUE(check.starts);
  // The damaged and the partial product are still listed although they are not extracted.
  EXPECT_EQ(check.products, (std::vector<std::string>{"GAME", "SUMMED", "DAMAGED", "PARTIAL"}));
  // One flag per product, in the order of products.
  EXPECT_EQ(check.extracts, (std::vector<bool>{true, true, false, false}));

  EXPECT_FALSE(CheckInstaller(RawInstaller().Add("GAME.X00", Info()).Add("GAME.Z01", "x").Finish()).starts)
      << "without INSTALL.BIN the installer stops at start";
}

TEST(InstallerCheck, AWrongSignatureDoesNotCountAgainstTheSeven) {
  RawInstaller installer;
  // "TDX" in place of "TDS", a wrong signature.
  installer.Add("INSTALL.BIN", kScreen).Add("BAD.X00", "TDX\r\n" + Info().substr(5));
  // Seven good products after the bad info member.
  for (char n = '1'; n <= '7'; ++n)
    installer.Add(std::string("GAME") + n + ".X00", Info()).Add(std::string("GAME") + n + ".Z01", "x");
  const InstallerCheck check = CheckInstaller(installer.Finish());
  // All seven good products are offered, so the bad member took no place among the seven.
  EXPECT_EQ(check.products.size(), 7u);
  // The signature finding is the only one: the seven good products draw none.
  ASSERT_EQ(check.findings.size(), 1u);
  EXPECT_NE(check.findings[0].message.find("\"BAD.X00\" starts with \"TDX\""), std::string::npos);
}

}  // namespace
}  // namespace tailpack
