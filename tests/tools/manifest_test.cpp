// The build manifest: every mistake a person can make in it, reported at its line and
// column, and the mistakes that only the build finds (pieces, archives, members).
#include "tailpack/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tailpack/installer_build.h"
#include "tailpack/product_info.h"
#include "tailpack/sfx_archive.h"
#include "tailpack/zip_writer.h"
#include "support/test_folder.h"

namespace tailpack {
namespace {

namespace fs = std::filesystem;

// Lines 1 to 4 of every manifest below.
const std::string kTop =
    "installer_stub = \"stub\"\n"
    "extractor_stub = \"sfx\"\n"
    "output = \"OUT\"\n"
    "title_screen = \"title.txt\"\n";
// Four lines of a sound product.
std::string Product(const std::string& base = "GAME") {
  return "[[product]]\nbase = \"" + base + "\"\ntitle = \"Game\"\nfiles = \"files\"\n";
}

// A temporary folder holding everything that kTop and Product() refer to by relative path.
class ManifestTest : public test_support::FolderTest {
 protected:
  // Writes both stubs, a title screen in markup and a product folder with GAME.EXE, so each
  // manifest below can be read as it stands.
  void SetUp() override {
    FolderTest::SetUp();
    Write("stub", "STUB");
    Write("sfx", "SFX-STUB");
    Write("title.txt", "{white,blue}Title\n");
    Write("files/GAME.EXE", "game");
  }

  // The message of ReadManifest's refusal, with the folder's path taken out.
  std::string Refusal(const std::string& manifest) const {
    // Returns only the error text. A manifest that reads without error gives "(accepted)", which
    // none of the expected phrases contains.
    Write("manifest.toml", manifest);
    try {
      ReadManifest(Path("manifest.toml"));
    } catch (const ManifestError& error) {
      // Messages carry absolute paths. Stripping the folder leaves them as
      // "manifest.toml:line:column: …".
      return Relative(error.what());
    }
    return "(accepted)";
  }

  // Erases every occurrence of the folder with its trailing slash, because one message can name
  // several files.
  std::string Relative(std::string text) const {
    const std::string folder = Folder().string() + "/";
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
    return text;
  }
};

TEST_F(ManifestTest, SoundManifestGivesProductsWithTheirFieldsAndDefaults) {
  Write("manifest.toml", kTop + "notice_screen = \"notice.bin\"\n" + Product() +
                             "version = \"1.2\"\nrequired_space = \"1500K\"\ndirectory = 'GAMES\\GAME'\n"
                             "run = \"GAME.EXE\"\ndocument = \"GAME.DOC\"\npiece_size = \"1440K\"\n" +
                             Product("TOOL"));
  Write("notice.bin", std::string(4000, 'N'));
  const Manifest manifest = ReadManifest(Path("manifest.toml"));

  // With no target key and no override, the target is host.
  EXPECT_EQ(manifest.target, Target::kHost);
  EXPECT_EQ(manifest.output, Path("OUT"));
  EXPECT_EQ(manifest.installer_stub, Path("stub"));
  // The title's first character is the first byte of the screen image, and the attribute byte from
  // {white,blue} follows it.
  EXPECT_EQ(manifest.title_screen[0], 'T');
  EXPECT_EQ(manifest.title_screen[1], 0x1F);
  ASSERT_TRUE(manifest.notice_screen);
  // notice.bin already has the 4000 bytes of a screen image, so it is accepted as an image and not
  // read as markup.
  EXPECT_EQ((*manifest.notice_screen)[3999], 'N');
  ASSERT_EQ(manifest.products.size(), 2u);
  const ProductSpec& game = manifest.products[0];
  EXPECT_EQ(game.info.version, "1.2");
  // "1500K" counts K as 1024 bytes: 1500 × 1024 = 1536000.
  EXPECT_EQ(game.info.bytes, 1500 * 1024);
  EXPECT_FALSE(game.auto_space);
  // The single-quoted value keeps its backslash; in double quotes it would start an escape.
  EXPECT_EQ(game.info.directory, "GAMES\\GAME");
  EXPECT_EQ(game.info.run, "GAME.EXE");
  EXPECT_EQ(game.piece_size, 1440u * 1024);
  EXPECT_EQ(game.files, Path("files"));
  const ProductSpec& tool = manifest.products[1];
  // The second product sets neither key, so it gets auto_space and a piece_size of 0.
  EXPECT_TRUE(tool.auto_space) << "required space defaults to auto";
  EXPECT_EQ(tool.piece_size, 0u) << "one piece unless asked";
  EXPECT_EQ(tool.at.line, 16);
}

// The overrides replace the manifest's target and output. The output override is kept exactly as
// given, while the manifest's own output is taken relative to the manifest's folder.
TEST_F(ManifestTest, CommandLineTargetAndOutputWin) {
  Write("manifest.toml", kTop + "target = \"host\"\n" + Product());
  const Manifest manifest = ReadManifest(Path("manifest.toml"), {Target::kDos, fs::path("ELSEWHERE.EXE"), std::nullopt});
  EXPECT_EQ(manifest.target, Target::kDos);
  EXPECT_EQ(manifest.output, "ELSEWHERE.EXE");
}

TEST_F(ManifestTest, CompressionAndHiddenFilesAreRead) {
  fs::create_directories(Path("files") / "SAVE");
  // The three spellings give two names: a trailing slash and a leading "./" are dropped, and the
  // repeated name collapses in the set.
  Write("manifest.toml", kTop + Product() + "hidden = [\"GAME.EXE\", \"SAVE/\", \"./SAVE\"]\n");
  const Manifest plain = ReadManifest(Path("manifest.toml"));
  EXPECT_EQ(plain.compression, Compression::kBest) << "the default";
  EXPECT_EQ(plain.products.at(0).hidden, (std::set<std::string>{"GAME.EXE", "SAVE"}));

  Write("manifest.toml", kTop + "compression = \"fast\"\n" + Product());
  EXPECT_EQ(ReadManifest(Path("manifest.toml")).compression, Compression::kFast);
  ManifestOverrides overrides;
  overrides.compression = Compression::kStore;
  // The override beats the manifest's "fast", just as the target override beats the manifest's
  // target.
  EXPECT_EQ(ReadManifest(Path("manifest.toml"), overrides).compression, Compression::kStore);
}

TEST_F(ManifestTest, AllMistakesAreReportedInLineOrder) {
  // The lower-case base at 6:8, the misspelt key at 9:1 and the over-long run command at 10:7
  // arrive in one message, one line each, in manifest order. Columns point at a key's first
  // character or at a value's opening quote.
  const std::string message = Refusal(kTop + Product("game") + "titel = \"x\"\nrun = \"FAR TOO LONG.EXE\"\n");
  EXPECT_EQ(message,
            "manifest.toml:6:8: base name \"game\" has lower-case letters; the installer only finds members whose "
            "names are upper case: write \"GAME\"\n"
            "manifest.toml:9:1: unknown key \"titel\" in product 1; did you mean \"title\"?\n"
            "manifest.toml:10:7: run command \"FAR TOO LONG.EXE\" has 16 characters; the installer keeps 12");
}

// A manifest that must be refused, with a phrase of its message that includes the location.
struct MistakeCase {
  const char* name;
  std::string manifest;
  std::string message;  // part of the refusal, place included
};

void PrintTo(const MistakeCase& c, std::ostream* out) { *out << c.name; }

class ManifestMistakes : public ManifestTest, public testing::WithParamInterface<MistakeCase> {};

TEST_P(ManifestMistakes, AreReportedAtTheirPlace) {
  const MistakeCase& c = GetParam();
  // Files that some cases name: 3 bytes for a screen of the wrong size, markup with a tab at
  // column 4, and plain text where a ZIP archive is expected.
  Write("short.bin", "abc");
  Write("bad.txt", "tab\there\n");
  Write("notzip", "plain text");
  const std::string message = Refusal(c.manifest);
  EXPECT_NE(message.find(c.message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ManifestMistakes,
    testing::Values(
        MistakeCase{"toml_syntax", kTop + "title = \n", "manifest.toml:5:"},
        MistakeCase{"unknown_key", kTop + "title_scren = \"x\"\n" + Product(),
                    "manifest.toml:5:1: unknown key \"title_scren\"; did you mean \"title_screen\"?"},
        MistakeCase{"unknown_key_far_from_any", kTop + "colour = \"x\"\n" + Product(),
                    "unknown key \"colour\"; the keys are target, output,"},
        MistakeCase{"unknown_product_key", kTop + Product() + "verison = \"1\"\n",
                    "manifest.toml:9:1: unknown key \"verison\" in product 1; did you mean \"version\"?"},
        MistakeCase{"not_a_text", kTop + Product() + "run = 5\n",
                    "manifest.toml:9:7: \"run\" must be a text in quotes"},
        MistakeCase{"unknown_target", "target = \"windows\"\n" + kTop + Product(),
                    "manifest.toml:1:10: target \"windows\" is neither \"host\" nor \"dos\""},
        MistakeCase{"no_output", kTop.substr(kTop.find("title_screen")) + "installer_stub = \"stub\"\n" + Product(),
                    "manifest.toml: no \"output\""},
        MistakeCase{"missing_stub", "installer_stub = \"gone\"\n" + kTop.substr(kTop.find('\n') + 1) + Product(),
                    "manifest.toml:1:18: installer_stub \"gone\" does not exist"},
        MistakeCase{"no_title_screen", kTop.substr(0, kTop.find("title_screen")) + Product(), "no \"title_screen\""},
        MistakeCase{"missing_title_screen",
                    "title_screen = \"gone.txt\"\n" + kTop.substr(0, kTop.find("title_screen")) + Product(),
                    "manifest.toml:1:16: title_screen \"gone.txt\" does not exist"},
        MistakeCase{"screen_image_of_wrong_size", kTop + "notice_screen = \"short.bin\"\n" + Product(),
                    "manifest.toml:5:17: notice_screen \"short.bin\" has 3 bytes; a screen image has 4000"},
        MistakeCase{"screen_markup_mistake", kTop + "notice_screen = \"bad.txt\"\n" + Product(),
                    "manifest.toml:5:17: notice_screen \"bad.txt\", line 1, column 4:"},
        MistakeCase{"no_product", kTop, "manifest.toml: no product"},
        MistakeCase{"product_not_a_table_array", kTop + "product = \"GAME\"\n",
                    "manifest.toml:5:11: \"product\" must be written as [[product]] tables"},
        MistakeCase{"eighth_product",
                    kTop + Product("P1") + Product("P2") + Product("P3") + Product("P4") + Product("P5") +
                        Product("P6") + Product("P7") + Product("P8"),
                    "manifest.toml:33:1: an eighth product: the installer offers at most seven"},
        MistakeCase{"no_base", kTop + "[[product]]\ntitle = \"Game\"\nfiles = \"files\"\n",
                    "manifest.toml:5:1: product 1 has no \"base\""},
        MistakeCase{"lower_case_base", kTop + Product("Game"), "manifest.toml:6:8: base name \"Game\" has lower-case"},
        MistakeCase{"long_base", kTop + Product("STARFALL2"),
                    "manifest.toml:6:8: base name \"STARFALL2\" has 9 characters; at most 8"},
        MistakeCase{"base_with_a_space", kTop + Product("MY GAME"), "base name \"MY GAME\" cannot name members"},
        MistakeCase{"doubled_base", kTop + Product() + Product(),
                    "manifest.toml:10:8: base name \"GAME\" is used by an earlier product as well"},
        MistakeCase{"no_title", kTop + "[[product]]\nbase = \"GAME\"\nfiles = \"files\"\n",
                    "manifest.toml:5:1: product 1 has no \"title\""},
        MistakeCase{
            "title_of_41",
            kTop + "[[product]]\nbase = \"GAME\"\ntitle = \"" + std::string(41, 'T') + "\"\nfiles = \"files\"\n",
            "manifest.toml:7:9: title \"" + std::string(41, 'T') + "\" has 41 characters; the installer keeps 40"},
        MistakeCase{"directory_of_21", kTop + Product() + "directory = \"" + std::string(21, 'D') + "\"\n",
                    "manifest.toml:9:13: directory \"" + std::string(21, 'D') + "\" has 21 characters"},
        MistakeCase{"directory_name_of_9", kTop + Product() + "directory = 'GAMES\\STARFALL2'\n",
                    "manifest.toml:9:13: directory \"GAMES\\STARFALL2\" names \"STARFALL2\", which is no DOS name"},
        MistakeCase{"directory_name_of_9_with_one_that_fits", kTop + Product() + "directory = 'GAMES\\STARFALL2'\n",
                    "; one that fits: \"GAMES\\STARFALL\""},
        MistakeCase{"backslash_in_double_quotes", kTop + Product() + "directory = \"GAMES\\GALAXY\"\n",
                    "unknown escape sequence '\\G'; in \"...\" a backslash starts an escape: write 'GAMES\\GALAXY' "
                    "(single quotes keep backslashes) or \"GAMES\\\\GALAXY\""},
        MistakeCase{"backslash_in_double_quotes_after_a_doubled_one",
                    kTop + Product() + "directory = \"GAMES\\\\A\\GALAXY\"\n",
                    "write a DOS path in single quotes, 'GAMES\\GALAXY', or double each backslash"},
        MistakeCase{"directory_in_lower_case", kTop + Product() + "directory = \"games\"\n",
                    "directory \"games\" holds \"g\"; a DOS name has upper-case letters"},
        MistakeCase{"directory_with_leading_backslash", kTop + Product() + "directory = '\\GAMES'\n",
                    "directory \"\\GAMES\" has an empty name"},
        MistakeCase{"directory_naming_a_device", kTop + Product() + "directory = 'GAMES\\AUX.DIR'\n",
                    "directory \"GAMES\\AUX.DIR\" names \"AUX.DIR\", which DOS opens as a device"},
        MistakeCase{"directory_of_dots", kTop + Product() + "directory = 'GAMES\\...'\n",
                    "directory \"GAMES\\...\" names \"...\", which is no DOS name"},
        MistakeCase{"directory_with_slash", kTop + Product() + "directory = \"GAMES/STAR\"\n",
                    "directory \"GAMES/STAR\" holds \"/\""},
        MistakeCase{"run_command_of_13", kTop + Product() + "run = \"GAMEPLAY.EXE1\"\n",
                    "manifest.toml:9:7: run command \"GAMEPLAY.EXE1\" has 13 characters; the installer keeps 12"},
        MistakeCase{
            "required_space_text", kTop + Product() + "required_space = \"lots\"\n",
            "manifest.toml:9:18: required_space must be a number of bytes, a size such as \"1500K\", or \"auto\""},
        MistakeCase{"required_space_too_large", kTop + Product() + "required_space = 3000000000\n",
                    "required_space 3000000000 is above the largest, 2147483647"},
        MistakeCase{"required_space_negative", kTop + Product() + "required_space = -1\n",
                    "manifest.toml:9:18: required_space must be"},
        MistakeCase{"piece_size_unit", kTop + Product() + "piece_size = \"1.44M\"\n",
                    "manifest.toml:9:14: piece_size must be a number of bytes or a size such as \"1440K\""},
        MistakeCase{"piece_size_zero", kTop + Product() + "piece_size = 0\n", "piece_size must be above 0"},
        MistakeCase{"unknown_compression", kTop + "compression = \"max\"\n" + Product(),
                    "manifest.toml:5:15: compression \"max\" is none of \"best\", \"fast\" and \"store\""},
        MistakeCase{"hidden_not_a_list", kTop + Product() + "hidden = \"GAME.EXE\"\n",
                    "manifest.toml:9:10: \"hidden\" must be a list of names in quotes"},
        MistakeCase{"hidden_name_not_a_text", kTop + Product() + "hidden = [1]\n",
                    "manifest.toml:9:11: \"hidden\" must be a list of names in quotes"},
        MistakeCase{"hidden_file_missing", kTop + Product() + "hidden = [\"GAME.EXE\", \"SAVE.DAT\"]\n",
                    "manifest.toml:9:23: hidden \"SAVE.DAT\" is not in the product's folder files"},
        MistakeCase{"hidden_folder_itself", kTop + Product() + "hidden = [\"./\"]\n",
                    "manifest.toml:9:11: hidden \"./\" must name a file or folder inside the product's folder"},
        MistakeCase{"hidden_file_outside", kTop + Product() + "hidden = [\"../stub\"]\n",
                    "manifest.toml:9:11: hidden \"../stub\" must name a file or folder inside the product's folder"},
        MistakeCase{"hidden_in_a_zip_archive",
                    kTop + "[[product]]\nbase = \"GAME\"\ntitle = \"Game\"\nfiles = \"notzip\"\nhidden = [\"A\"]\n",
                    "manifest.toml:9:10: \"hidden\" names files of a folder"},
        MistakeCase{"no_files", kTop + "[[product]]\nbase = \"GAME\"\ntitle = \"Game\"\n",
                    "manifest.toml:5:1: product 1 has no \"files\""},
        MistakeCase{"missing_files", kTop + "[[product]]\nbase = \"GAME\"\ntitle = \"Game\"\nfiles = \"gone\"\n",
                    "manifest.toml:8:9: files \"gone\" does not exist"}),
    [](const testing::TestParamInfo<MistakeCase>& info) { return info.param.name; });

// The texts are UTF-8 in the manifest and code page 437 in the info member; a character
// the installer cannot show is refused at its own line and column.
struct TextCase {
  const char* name;
  std::string line;      // line 8 of the manifest, in a sound product
  std::string encoded;   // the field's bytes in the info member, when accepted
  std::string message;   // part of the refusal, when refused
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class ManifestTexts : public ManifestTest, public testing::WithParamInterface<TextCase> {};

TEST_P(ManifestTexts, AreWrittenInCodePage437) {
  const TextCase& c = GetParam();
  const std::string manifest = kTop + "[[product]]\nbase = \"GAME\"\nfiles = \"files\"\n" + c.line + "\n" +
                               (c.line.starts_with("title") ? "" : "title = \"Game\"\n");
  if (!c.message.empty()) {
    const std::string message = Refusal(manifest);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    return;
  }
  Write("manifest.toml", manifest);
  const ProductInfo info = ReadManifest(Path("manifest.toml")).products.at(0).info;
  // The key is the line's first word. The run key's text field is named "run command", so that
  // name is matched as well.
  const std::string key = c.line.substr(0, c.line.find(' '));
  for (const TextField& field : InfoTextFields(info)) {
    if (field.name == key || (key == "run" && field.name == std::string("run command"))) {
      EXPECT_EQ(EncodeTextField(field), c.encoded);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ManifestTexts,
    testing::Values(
        TextCase{"accented_letters", "title = \"Über Café Niño Ægir\"", "\x9A" "ber Caf\x82 Ni\xA4o \x92gir", ""},
        TextCase{"box_and_block_characters", "title = '╔═╗ ░▒▓ █ ½ £'", "\xC9\xCD\xBB \xB0\xB1\xB2 \xDB \xAB \x9C", ""},
        TextCase{"escapes_and_upper_case_accents", "run = \"\\u00C9T\\u00C9.EXE\"", "\x90T\x90.EXE", ""},
        TextCase{"title_of_40_bytes_from_60", "title = \"" + [] {
                   // Twenty two-byte "é" and twenty "x" make 60 bytes of UTF-8 but only 40
                   // characters, and so 40 code page bytes, which fit.
                   std::string title;
                   for (int i = 0; i < 20; ++i) title += "é";
                   return title + std::string(20, 'x');
                 }() + "\"",
                 std::string(20, '\x82') + std::string(20, 'x'), ""},
        TextCase{"title_of_41_bytes", "title = \"" + std::string(40, 'x') + "é\"", "",
                 "manifest.toml:8:9: title \"" + std::string(40, 'x') + "é\" has 41 characters; the installer keeps 40"},
        TextCase{"euro_sign", "title = \"Preis 5 €\"", "",
                 "manifest.toml:8:18: title \"Preis 5 €\": character U+20AC \"€\" is not in code page 437"},
        TextCase{"euro_sign_after_an_escape", "version = \"Caf\\u00E9 \\u20AC\"", "",
                 "manifest.toml:8:22: version \"Café €\": character U+20AC \"€\" is not in code page 437"},
        TextCase{"euro_sign_in_a_literal_string", "document = 'Ä\\€'", "",
                 "manifest.toml:8:15: document \"Ä\\€\": character U+20AC"},
        TextCase{"tab", "title = \"A\\tB\"", "", "manifest.toml:8:11: title \"A\tB\": control character U+0009"},
        TextCase{"glyph_of_a_line_feed", "title = \"A◙B\"", "",
                 "manifest.toml:8:11: title \"A◙B\": character \"◙\" is the code page 437 byte of a backspace, "
                 "line feed or carriage return"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// What only building the products finds, still pointing at the manifest.
class ManifestBuild : public ManifestTest {
 protected:
  // ReadManifest sits outside the try, so the manifest must read cleanly. Only the build's refusal
  // is caught, and "(built)" means the build succeeded.
  std::string BuildRefusal(const std::string& manifest) const {
    Write("manifest.toml", manifest);
    Manifest read = ReadManifest(Path("manifest.toml"));
    Progress quiet(false);
    try {
      BuildFromManifest(read, quiet);
    } catch (const std::exception& error) {
      return Relative(error.what());
    }
    return "(built)";
  }
};

TEST_F(ManifestBuild, TenPiecesPointAtThePieceSize) {
  // 10-byte pieces split the extractor into more pieces than allowed. The refusal points at the
  // piece_size value, 9:14.
  EXPECT_NE(
      BuildRefusal(kTop + Product() + "piece_size = 10\n").find("manifest.toml:9:14: product GAME: the extractor of "),
      std::string::npos);
}

// The suggested size is the exact boundary: it gives kMaxPieces pieces, and one byte less is
// refused with the same advice.
TEST_F(ManifestBuild, TooManyPiecesNameTheSmallestPieceSizeThatFits) {
  const std::string message = BuildRefusal(kTop + Product() + "piece_size = 10\n");
  const std::string named = "give a piece size of at least ";
  const std::size_t at = message.find(named);
  ASSERT_NE(at, std::string::npos) << message;
  // stoull reads the digits right after the phrase and stops at the first character that is not a
  // digit.
  const std::uint64_t smallest = std::stoull(message.substr(at + named.size()));
  Write("manifest.toml", kTop + Product() + "piece_size = " + std::to_string(smallest) + "\n");
  Manifest manifest = ReadManifest(Path("manifest.toml"));
  Progress quiet(false);
  EXPECT_EQ(BuildFromManifest(manifest, quiet).products.at(0).pieces, kMaxPieces);
  EXPECT_NE(BuildRefusal(kTop + Product() + "piece_size = " + std::to_string(smallest - 1) + "\n").find(named),
            std::string::npos)
      << "one byte less makes ten pieces";
}

// Every file of a folder that cannot go into the archive is named in one run, the
// symbolic link among the names DOS cannot hold.
TEST_F(ManifestBuild, EveryRefusedFileOfAFolderIsNamedAtOnce) {
  Write("files/Long Name.doc", "doc");
  Write("files/.keep", "");
  fs::create_symlink("GAME.EXE", Path("files") / "LINK");
  std::string dos = "target = \"dos\"\n" + kTop + Product();
  // Adds the DOS target and makes the output end in .EXE. The 5 characters replaced are OUT with
  // its two quotes.
  dos.replace(dos.find("\"OUT\""), 5, "\"OUT.EXE\"");
  // The DOS extractor refuses the symbolic link, the long name with a space (suggesting
  // LONGNAME.DOC) and the dot file, all in one message.
  const std::string message = BuildRefusal(dos);
  for (const char* part : {"\"LINK\": a symbolic link", "\"Long Name.doc\": ", "a name that fits: \"LONGNAME.DOC\"",
                           "\".keep\" starts with a dot"})
    EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;

  fs::create_directories(Path("more"));
  fs::create_symlink("GAME.EXE", Path("more") / "ALSO");
  // On the host target only links are refused. Each product's list appears at its own files value,
  // 8:9 and 12:9, and both lists come in the same message.
  const std::string host =
      BuildRefusal(kTop + Product() + "[[product]]\nbase = \"MORE\"\ntitle = \"More\"\nfiles = \"more\"\n");
  EXPECT_NE(host.find("manifest.toml:8:9: files: the extractor refuses\n  \"LINK\": a symbolic link"), std::string::npos)
      << host;
  EXPECT_NE(host.find("manifest.toml:12:9: more: the extractor refuses\n  \"ALSO\": a symbolic link"),
            std::string::npos)
      << "the next product's too: " << host;
  EXPECT_EQ(host.find("Long Name.doc"), std::string::npos) << "the host extractor writes any name";
}

TEST_F(ManifestBuild, RequiredSpaceBelowTheUnpackedFilesIsAWarning) {
  // 5000 + 4 = 5004 bytes unpacked. "1K" is 1024, which is below that, so one warning is given and
  // the build still succeeds.
  Write("files/BIG.DAT", std::string(5000, 'b'));  // and GAME.EXE's 4 bytes
  const auto warnings = [&](const std::string& required_space) {
    // Each call rewrites the manifest, builds again and returns the warnings with the folder
    // stripped.
    Write("manifest.toml", kTop + Product() + required_space);
    Manifest manifest = ReadManifest(Path("manifest.toml"));
    Progress quiet(false);
    std::vector<std::string> found = BuildFromManifest(manifest, quiet).warnings;
    for (std::string& warning : found) warning = Relative(warning);
    return found;
  };
  const std::vector<std::string> low = warnings("required_space = \"1K\"\n");
  ASSERT_EQ(low.size(), 1u);
  // The warning points at the required_space value, 9:18.
  EXPECT_NE(low[0].find("manifest.toml:9:18: required_space 1024 bytes is less than product GAME's files unpack "
                        "to, 5004 bytes; \"auto\" asks "),
            std::string::npos)
      << low[0];
  EXPECT_TRUE(warnings("required_space = 5004\n").empty());
  EXPECT_TRUE(warnings("required_space = 0\n").empty()) << "0 asks for no check";
  EXPECT_TRUE(warnings("").empty()) << "auto";
}

// A files path naming a plain file is read as a ZIP archive. The failure points at that path's
// value, 8:9.
TEST_F(ManifestBuild, AFileThatIsNoZipArchivePointsAtFiles) {
  Write("notzip", "plain text");
  const std::string message =
      BuildRefusal(kTop + "[[product]]\nbase = \"GAME\"\ntitle = \"Game\"\nfiles = \"notzip\"\n");
  EXPECT_NE(message.find("manifest.toml:8:9: notzip: not a ZIP archive"), std::string::npos) << message;
}

TEST_F(ManifestBuild, MoreThan64MembersAreRefused) {
  // Seven products of nine pieces each, with the screen: 2 + 7 * 10 members.
  const std::size_t extractor =
      JoinSfx(Bytes{'S', 'F', 'X', '-', 'S', 'T', 'U', 'B'}, ZipDirectory(Path("files"))).size();
  std::string manifest = kTop;
  for (int n = 1; n <= 7; ++n)
    manifest += Product("P" + std::to_string(n)) + "piece_size = " + std::to_string((extractor + 8) / 9) + "\n";
  // The count is not checked on reading, so the refusal comes only from the build.
  const std::string message = BuildRefusal(manifest);
  EXPECT_NE(message.find("it reads at most 64"), std::string::npos) << message;
}

TEST_F(ManifestBuild, InstallersAreTheSameOnOneThreadAndOnTwo) {
  // Twelve files of 5000 to 5000 + 11 × 700 = 12700 bytes, each filled with a single letter.
  for (int i = 0; i < 12; ++i) Write("files/FILE" + std::to_string(i) + ".TXT", std::string(5000 + i * 700, 'a' + i));
  Write("manifest.toml", kTop + Product());
  for (const Target target : {Target::kHost, Target::kDos}) {
    const ManifestOverrides overrides{target, Path("OUT.EXE"), std::nullopt};
    Progress quiet(false);
    Manifest one = ReadManifest(Path("manifest.toml"), overrides);
    // The manifest is copied before either build, so both builds start from the same read. The
    // files from one thread and from two threads must match byte for byte.
    Manifest two = one;
    EXPECT_EQ(BuildFromManifest(one, quiet, 1).file, BuildFromManifest(two, quiet, 2).file)
        << (target == Target::kDos ? "dos" : "host");
  }
}

TEST_F(ManifestBuild, AutoSpaceIsTheExtractorAndEveryFileInWholeClusters) {
  // One byte over a cluster is the smallest size that needs a second cluster, so a partial cluster
  // must count as a whole one.
  Write("files/BIG.DAT", std::string(kAutoSpaceCluster + 1, 'b'));
  Write("manifest.toml", kTop + Product());
  Manifest manifest = ReadManifest(Path("manifest.toml"));
  Progress quiet(false);
  const BuiltInstaller built = BuildFromManifest(manifest, quiet);
  ASSERT_EQ(built.products.size(), 1u);
  // GAME.EXE takes one cluster, BIG.DAT two.
  EXPECT_EQ(built.products[0].required_bytes,
            static_cast<std::int32_t>(built.products[0].extractor_size + 3 * kAutoSpaceCluster));
}

}  // namespace
}  // namespace tailpack
