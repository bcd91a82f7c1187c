// The installation run, mostly through test mode, where every failure ends in
// the error log; the screens through the interactive installer.
#include "install/install_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "install/state.h"
#include "library_io/file_bytes.h"
#include "platform/host/host.h"
#include "support/installer_fixture.h"
#include "support/error_log.h"

namespace test_platform {
namespace {

// The extractor of most tests: a shell script that writes GAME.EXE into its working directory and
// exits with 0.
const char kExtractor[] = "#!/bin/sh\necho installed > GAME.EXE\nexit 0\n";

// The expected log after a failure reported with these two message lines.
std::string Log(std::string_view line1, std::string_view line2) {
  return ErrorLogText(1, line1, line2);
}

// Matched character for character with what the installer shows.
const char kInstallError1[] = "An error occured while installing these files!  Please check";
const char kInstallError2[] = "the disk and try again.";

// Every test here installs from A:\INSTALL.EXE, the path the damage messages name, built from the
// members given.
class InstallRunTest : public InstallerTest {
 protected:
  // An installer of one product GAME with these archive pieces.
  void WritePieces(const std::vector<tailpack::Member>& pieces, std::string_view run = "GAME") {
    // A blank backdrop, so that rows read as the installer's own text.
    std::vector<tailpack::Member> members{Backdrop(' ', 0x07),
                                          MakeMember("GAME.X00", InfoText("Space Game", "0", "GAME", run))};
    members.insert(members.end(), pieces.begin(), pieces.end());
    // The backdrop and the info member GAME.X00 come first; the pieces follow in the order given,
    // which need not be their numbered order.
    WriteInstaller(members);
  }
  // Test mode: install product 1 into C:\<directory>.
  int Install(std::string_view directory) { return Run("/T 1 C " + std::string(directory) + " A:\\"); }
  bool Exists(std::string_view relative) { return std::filesystem::exists(HostFile('C', relative)); }
};

TEST_F(InstallRunTest, TestModeInstallsAndKeepsTheExtractor) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  // None of the three levels exists beforehand, so each is created.
  EXPECT_EQ(Install("GAMES\\SPACE\\ONE"), 0);
  EXPECT_EQ(ReadHostFile('C', "GAMES/SPACE/ONE/GAME.EXE"), "installed\n");
  EXPECT_EQ(ReadHostFile('C', "GAMES/SPACE/ONE/sfx.exe"), kExtractor);
  EXPECT_EQ(ErrorLog(), "");
  EXPECT_EQ(RowText(2), "Thank you.");
  // The run leaves C: as the current drive, numbered 2 here.
  EXPECT_EQ(CurrentDrive(), 2);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(HostFile('C', "GAMES/SPACE/ONE")))
      << "the installer ends in the target directory";
}

TEST_F(InstallRunTest, PiecesAreJoinedInOrder) {
  // Pieces are joined by number, not by their place in the installer; a .Z piece is the last one,
  // and any piece numbered after it is never read.
  struct Case {
    const char* what;
    std::vector<tailpack::Member> pieces;
    std::string joined;
  };
  // One block's size, to check joining at and just past a block edge.
  const std::string big(32768, 'b');
  const Case cases[] = {
      {"three pieces", {MakeMember("GAME.Z03", "exit 0\n"), MakeMember("GAME.X02", "true\n"),
                        MakeMember("GAME.X01", "#!/bin/sh\n")},
       "#!/bin/sh\ntrue\nexit 0\n"},
      {"the .Z0 form wins and ends the joining",
       {MakeMember("GAME.X01", "#!/bin/sh\nexit 5\n"), MakeMember("GAME.Z01", "#!/bin/sh\nexit 0\n"),
        MakeMember("GAME.Z02", "never\n")},
       "#!/bin/sh\nexit 0\n"},
      {"an empty piece adds nothing", {MakeMember("GAME.X01", "#!/bin/sh\n"), MakeMember("GAME.X02", ""),
                                       MakeMember("GAME.Z03", "exit 0\n")},
       "#!/bin/sh\nexit 0\n"},
      {"block edges: 32768 and 32769 bytes",
       {MakeMember("GAME.X01", "#!/bin/sh\nexit 0\n#" + big.substr(19)), MakeMember("GAME.Z02", big + "c")},
       "#!/bin/sh\nexit 0\n#" + big.substr(19) + big + "c"},
  };
  for (const Case& c : cases) {
    // Each case starts without the target directory, so sfx.exe can only come from this run.
    std::filesystem::remove_all(HostFile('C', "GAME"));
    WritePieces(c.pieces);
    EXPECT_EQ(Install("GAME"), 0) << c.what << "\n" << ErrorLog();
    EXPECT_EQ(ReadHostFile('C', "GAME/sfx.exe"), c.joined) << c.what;
  }
}

TEST_F(InstallRunTest, MissingPieceIsFatalBeforeAnythingIsWritten) {
  // Each set lacks a piece: no final .Z piece, no pieces at all, and a gap where GAME.X02 should
  // be.
  for (const auto& pieces : std::vector<std::vector<tailpack::Member>>{
           {MakeMember("GAME.X01", "#!/bin/sh\n")},
           {},
           {MakeMember("GAME.X01", "a"), MakeMember("GAME.X03", "c"), MakeMember("GAME.Z04", "d")}}) {
    WritePieces(pieces);
    EXPECT_EQ(Install("NEW\\GAME"), 1);
    EXPECT_EQ(ErrorLog(), Log("Sorry, the file A:\\INSTALL.EXE is damaged.  You'll need to",
                              "obtain another copy."));
    // Missing pieces are found before the target directory is made.
    EXPECT_FALSE(Exists("NEW")) << "no directory, no broken sfx.exe";
  }
}

// A product of three pieces whose info member carries the checksum of the sound pieces;
// a byte flipped inside the installer file is refused before the extractor runs.
TEST_F(InstallRunTest, JoinedPiecesAreCheckedAgainstTheChecksum) {
  // The first piece is longer than 32768 bytes, so offset 32770 falls in its second block.
  const std::string sound[] = {"#!/bin/sh\n" + std::string(40000, '#') + "\n", "true\n",
                               "echo installed > GAME.EXE\nexit 0\n"};
  const std::string joined = sound[0] + sound[1] + sound[2];
  struct Case {
    const char* what;
    int piece;  // the piece with a flipped byte, -1 for none
    size_t at;
    bool with_checksum;
  };
  const Case cases[] = {
      {"a sound installer", -1, 0, true},
      {"an installer without a checksum", 0, 20, false},
      {"a byte in the first piece", 0, 20, true},
      {"a byte in the first piece's second block", 0, 32770, true},
      {"a byte in the middle piece", 1, 1, true},
      {"the last byte of the last piece", 2, sound[2].size() - 1, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(HostFile('C', "GAME"));
    std::string pieces[3] = {sound[0], sound[1], sound[2]};
    // XOR with 0x20 changes exactly one byte of one piece.
    if (c.piece >= 0) pieces[c.piece][c.at] ^= 0x20;
    std::string info = InfoText("Space Game");
    // Without the checksum line the flip cannot be seen: byte 20 lies inside the '#' comment line,
    // so the script still runs and installs.
    if (c.with_checksum) info += ChecksumLine(joined);
    WriteInstaller({Backdrop(' ', 0x07), MakeMember("GAME.X00", info), MakeMember("GAME.X01", pieces[0]),
                    MakeMember("GAME.X02", pieces[1]), MakeMember("GAME.Z03", pieces[2])});
    // Success is expected when nothing is flipped or when no checksum could reveal the flip.
    const bool sound_pieces = c.piece < 0 || !c.with_checksum;
    EXPECT_EQ(Install("GAME"), sound_pieces ? 0 : 1) << c.what << "\n" << ErrorLog();
    EXPECT_EQ(Exists("GAME/GAME.EXE"), sound_pieces) << c.what;
    if (sound_pieces) continue;
    EXPECT_EQ(ErrorLog(), Log("Sorry, the file A:\\INSTALL.EXE is damaged.  You'll need to", "obtain another copy."))
        << c.what;
    EXPECT_FALSE(Exists("GAME/sfx.exe")) << c.what << ": the damaged extractor is removed";
  }
}

TEST_F(InstallRunTest, ProductOfTenOrMorePiecesIsRefusedAsDamaged) {
  std::vector<tailpack::Member> pieces;
  // Nine .X pieces and no .Z piece to end them.
  for (int n = 1; n <= 9; ++n) pieces.push_back(MakeMember("GAME.X0" + std::to_string(n), "x"));
  WritePieces(pieces);  // piece 10 would be named GAME.Z01 or GAME.X01 again
  EXPECT_EQ(Install("GAME"), 1);
  EXPECT_NE(ErrorLog().find("is damaged"), std::string::npos);
  EXPECT_FALSE(Exists("GAME/sfx.exe"));
}

TEST_F(InstallRunTest, NinePiecesAreTheMost) {
  // .X01 to .X08 and a final .Z09: nine pieces are accepted.
  std::vector<tailpack::Member> pieces{MakeMember("GAME.X01", "#!/bin/sh\n")};
  for (int n = 2; n <= 8; ++n) pieces.push_back(MakeMember("GAME.X0" + std::to_string(n), "true\n"));
  pieces.push_back(MakeMember("GAME.Z09", "exit 0\n"));
  WritePieces(pieces);
  EXPECT_EQ(Install("GAME"), 0) << ErrorLog();
}

TEST_F(InstallRunTest, PieceReachingPastTheFileIsACopyError) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  tailpack::Bytes file = tailpack::ReadFileBytes(HostFile('A', "INSTALL.EXE"));
  // Raise the recorded size of the last entry (GAME.Z01) far beyond the file.
  size_t size_field = file.size() - 6 - 21 + 13;
  file[size_field + 2] = 0x10;
  WriteInstallerBytes(file);
  EXPECT_EQ(Install("GAME"), 1);
  EXPECT_EQ(ErrorLog(), Log(kInstallError1, kInstallError2));
  // Unlike a missing piece, this failure comes after the target directory was made.
  EXPECT_TRUE(Exists("GAME"));
  EXPECT_FALSE(Exists("GAME/sfx.exe")) << "no part of an extractor is left, in test mode too";
}

TEST_F(InstallRunTest, ExtractorFailureIsReported) {
  // Three failures: a nonzero exit code, death by a signal, and a file that cannot be run as a
  // program.
  for (const char* script : {"#!/bin/sh\nexit 3\n", "#!/bin/sh\nkill -KILL $$\n", "not a program"}) {
    WritePieces({MakeMember("GAME.Z01", script)});
    EXPECT_EQ(Install("GAME"), 1) << script;
    EXPECT_EQ(ErrorLog(), Log(kInstallError1, kInstallError2)) << script;
    EXPECT_FALSE(Exists("GAME/sfx.exe")) << "a failed extractor is removed in test mode too";
  }
}

// In test mode nobody answers MS-DOS's request to swap the disks of a floppy
// drive that answers to A: and B:: such a target is refused untouched.
TEST_F(InstallRunTest, DriveWhoseDiskMsDosWouldAskForIsRefused) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  // Drive B is made, then shares A's drive, the one the installer starts from.
  Drive('B');
  host::ShareDrive('B', 'A');
  EXPECT_EQ(Run("/T 1 B GAME A:\\"), 1);
  EXPECT_EQ(ErrorLog(), Log("You can't install this game onto the installation disk!", ""));
  EXPECT_FALSE(std::filesystem::exists(HostFile('B', "GAME")));

  // Started from C:, B: is another disk that would have to be put in.
  std::filesystem::copy_file(HostFile('A', "INSTALL.EXE"), HostFile('C', "INSTALL.EXE"));
  SetOwnPath("C:\\INSTALL.EXE");
  EXPECT_EQ(Run("/T 1 B GAME A:\\"), 1);
  EXPECT_EQ(ErrorLog(), Log("Error: Cannot create directory B:\\GAME.", "Check drive B: and try again."));
  EXPECT_FALSE(std::filesystem::exists(HostFile('B', "GAME")));

  // A drive of its own is installed to.
  host::ShareDrive('B', 'B');
  EXPECT_EQ(Run("/T 1 B GAME A:\\"), 0);
  EXPECT_TRUE(std::filesystem::exists(HostFile('B', "GAME/GAME.EXE")));
}

TEST_F(InstallRunTest, OutputFileThatCannotBeReplaced) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  // A directory named sfx.exe cannot be replaced by the extractor file.
  std::filesystem::create_directories(HostFile('C', "DIR/sfx.exe"));
  EXPECT_EQ(Install("DIR"), 1);
  EXPECT_EQ(ErrorLog(), Log("Error writing to directory C:\\DIR", "Please look into this problem and try again."));

  WriteHostFile('C', "RO/sfx.exe", "old");
  // Owner read only: the old extractor must stay as it was, as checked below.
  std::filesystem::permissions(HostFile('C', "RO/sfx.exe"), std::filesystem::perms::owner_read);
  EXPECT_EQ(Install("RO"), 1);
  EXPECT_EQ(ErrorLog(), Log("Error writing to directory C:\\RO", "Please look into this problem and try again."));
  EXPECT_EQ(ReadHostFile('C', "RO/sfx.exe"), "old");

  // The old file is longer than the new extractor, so it must be cut to the new length, not just
  // written over from the start.
  WriteHostFile('C', "OLD/sfx.exe", "an older extractor, longer than the new one " + std::string(100, 'x'));
  EXPECT_EQ(Install("OLD"), 0);
  EXPECT_EQ(ReadHostFile('C', "OLD/sfx.exe"), kExtractor) << "an existing one is replaced";
}

TEST_F(InstallRunTest, PlainFilesInThePath) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  WriteHostFile('C', "FILE", "a plain file");
  // The last level exists as a plain file, so no directory is made and writing sfx.exe into it
  // fails.
  EXPECT_EQ(Install("FILE"), 1) << "a file counts as the existing directory";
  EXPECT_EQ(ErrorLog(), Log("Error writing to directory C:\\FILE", "Please look into this problem and try again."));

  // A plain file in the middle of the path stops the creation of the level below it.
  EXPECT_EQ(Install("FILE\\SUB"), 1);
  EXPECT_EQ(ErrorLog(), Log("Error: Cannot create directory C:\\FILE\\SUB.", "Check drive C: and try again."));
}

TEST_F(InstallRunTest, LevelsAreTestedThenCreatedOneByOne) {
  // Levels are checked from the top and each missing one is created and announced in turn: GAMES
  // exists and passes silently, and the link is the first to be created.
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  std::filesystem::create_directories(HostFile('C', "GAMES"));
  // A link that leads nowhere cannot be made into a directory.
  std::filesystem::create_symlink("/nonexistent/place", HostFile('C', "GAMES/LINK"));
  EXPECT_EQ(Install("GAMES\\LINK\\X"), 1);
  // Row 15 holds only the link's line, in attribute 0x0F.
  EXPECT_EQ(RowText(15), " Creating directory C:\\GAMES\\LINK...") << "existing levels pass silently";
  EXPECT_EQ(AttributeAt(2, 15), 0x0F);
  EXPECT_EQ(ErrorLog(), Log("Error: Cannot create directory C:\\GAMES\\LINK.", "Check drive C: and try again."));
}

TEST_F(InstallRunTest, TrailingBackslashAndRootOfADrive) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  EXPECT_EQ(Install("GAME\\"), 0);
  EXPECT_TRUE(Exists("GAME/GAME.EXE"));
  // The stored target keeps its trailing backslash as it was typed.
  EXPECT_EQ(std::string(g_state.target_directory.chars, g_state.target_directory.length), "GAME\\");

  Drive('B');
  // With no directory argument the files land in the root of B:.
  EXPECT_EQ(Run("/T 1 B"), 0) << "no directory: the root of the drive";
  EXPECT_TRUE(std::filesystem::exists(HostFile('B', "GAME.EXE")));
  EXPECT_TRUE(std::filesystem::exists(HostFile('B', "sfx.exe")));
}

TEST_F(InstallRunTest, OverlongTargetDirectoryIsRefusedNotCut) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  // Three 8-character names, three backslashes and "D2" make 29; one character more is refused
  // whole.
  const std::string fits = "A2345678\\B2345678\\C2345678\\D2";  // 29 characters
  EXPECT_EQ(Install(fits), 0) << ErrorLog();
  const std::string longer = fits + "3";
  EXPECT_EQ(Install(longer), 1);
  EXPECT_EQ(ErrorLog(), Log("Error: the directory name " + longer + " is too long.",
                            "Choose a directory of at most 29 characters."));
  // No level of the longer path is created, so nothing of it is cut and installed.
  EXPECT_FALSE(Exists("A2345678/B2345678/C2345678/D23"));
}

// ---- Interactive runs ----------------------------------------------------------

// Menu: product 1; drive C; the offered directory; then the given keys.
Keys& ToDirectory(Keys& keys, std::string_view directory) {
  // Two Enters take product 1 and drive C; twenty backspaces erase the offered text before the new
  // directory is typed.
  keys.Enter().Enter();
  for (int i = 0; i < 20; ++i) keys.Backspace();
  return keys.Text(directory).Enter();
}

// Starts a fresh key sequence; the reference overload lets a sequence go on to a second
// installation.
Keys ToDirectory(std::string_view directory) {
  Keys keys;
  return ToDirectory(keys, directory);
}

TEST_F(InstallRunTest, InteractiveSuccessScreens) {
  // One product with the run command SPACE and one without; the success screen differs between
  // them.
  for (const char* run : {"SPACE", ""}) {
    WritePieces({MakeMember("GAME.Z01", kExtractor)}, run);
    // Create? yes; then stop at the success screen's key (end of input).
    EXPECT_EQ(Run("", ToDirectory("GAMES\\SPACE").Text("y")), 255);
    if (*run) {
      EXPECT_EQ(RowText(15), " Space Game is now installed.  To run it,  exit to DOS");
      EXPECT_EQ(RowText(16), " and type the following commands:");
      EXPECT_EQ(RowText(17), "");
      EXPECT_EQ(RowText(18), " C:");
      EXPECT_EQ(RowText(19), " CD \\GAMES\\SPACE");
      EXPECT_EQ(RowText(20), " SPACE");
      // The message is shown in attribute 0x0E and the commands in 0x0F.
      EXPECT_EQ(AttributeAt(2, 15), 0x0E);
      EXPECT_EQ(AttributeAt(2, 18), 0x0F);
      // The break stop wrote "^C" behind the prompt on row 22.
      EXPECT_EQ(TextAt(1, 22, 29), " Press any key to continue...");
    } else {
      EXPECT_EQ(RowText(15), " Space Game is now installed on drive C:, in");
      EXPECT_EQ(RowText(16), " directory \\GAMES\\SPACE.");
      EXPECT_EQ(TextAt(1, 18, 29), " Press any key to continue...");
    }
    // An interactive run deletes the extractor afterwards, while test mode keeps it.
    EXPECT_FALSE(Exists("GAMES/SPACE/sfx.exe")) << "deleted after the run";
    EXPECT_TRUE(Exists("GAMES/SPACE/GAME.EXE"));
    std::filesystem::remove_all(HostFile('C', "GAMES"));
  }
}

TEST_F(InstallRunTest, CreationQuestionAndProgressLines) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  std::filesystem::create_directories(HostFile('C', "GAMES"));
  // Answer no first: the abort screen, nothing created.
  EXPECT_EQ(Run("", ToDirectory("GAMES\\SPACE\\ONE").Esc()), 255);
  EXPECT_EQ(RowText(16), " Installation aborted.  Space Game has not been");
  EXPECT_EQ(RowText(17), " successfully installed.");
  EXPECT_EQ(AttributeAt(2, 16), 0x0C);
  EXPECT_EQ(TextAt(1, 19, 29), " Press any key to continue...");
  // Neither missing level, SPACE nor ONE, is created.
  EXPECT_FALSE(Exists("GAMES/SPACE"));
}

TEST_F(InstallRunTest, HelpProgramIsOffered) {
  // The extractor writes a help program HELPME.EXE that, when run, writes READ.TXT into its
  // directory.
  const std::string extractor = "#!/bin/sh\nprintf '#!/bin/sh\\necho read > READ.TXT\\n' > HELPME.EXE\n"
                                "chmod +x HELPME.EXE\nexit 0\n";
  WritePieces({MakeMember("GAME.Z01", extractor)});
  std::filesystem::create_directories(HostFile('C', "GAME"));
  // "y" accepts the help question; the two Esc keys leave the screens that follow, ending with 0.
  EXPECT_EQ(Run("", ToDirectory("GAME").Text("y").Esc().Esc()), 0);
  EXPECT_TRUE(Exists("GAME/READ.TXT")) << "the help program ran";

  std::filesystem::remove(HostFile('C', "GAME/READ.TXT"));
  // "n" declines, so the help program does not run.
  EXPECT_EQ(Run("", ToDirectory("GAME").Text("n").Esc().Esc()), 0);
  EXPECT_FALSE(Exists("GAME/READ.TXT"));

  // Stopped at the question: no "Press any key" prompt comes with it.
  EXPECT_EQ(Run("", ToDirectory("GAME")), 255);
  EXPECT_EQ(RowText(22), " Do you want to read the instructions for Space Game? ^C");
  EXPECT_EQ(AttributeAt(2, 22), 0x0E);
}

TEST_F(InstallRunTest, InteractiveFailuresShowTheErrorThenTheAbortScreen) {
  WritePieces({MakeMember("GAME.Z01", "#!/bin/sh\nexit 1\n")});
  std::filesystem::create_directories(HostFile('C', "GAME"));
  // The error's key, then stop at the abort screen.
  EXPECT_EQ(Run("", ToDirectory("GAME").Text("x")), 255);
  EXPECT_EQ(RowText(16), " Installation aborted.  Space Game has not been");
  EXPECT_FALSE(Exists("GAME/sfx.exe"));

  // Run once more to look at the error itself: stop at its key.
  EXPECT_EQ(Run("", ToDirectory("GAME")), 255);
  // The two error lines start at column 10 of rows 19 and 20.
  EXPECT_EQ(TextAt(10, 19, sizeof kInstallError1 - 1), kInstallError1);
  EXPECT_EQ(TextAt(10, 20, sizeof kInstallError2 - 1), kInstallError2);
  EXPECT_EQ(TextAt(8, 23, 34), "      Press any key to continue...");
}

TEST_F(InstallRunTest, InteractiveMissingPieceBeepsAndEnds) {
  WritePieces({MakeMember("GAME.X01", "a")});
  EXPECT_EQ(Run("", ToDirectory("GAME")), 1);
  EXPECT_EQ(TextAt(10, 19, 55), "Sorry, the file A:\\INSTALL.EXE is damaged.  You'll need");
  const auto& log = SpeakerLog();
  // The run ends with a falling two-tone beep, the last five speaker events.
  std::vector<SpeakerEvent> tail(log.end() - 5, log.end());
  EXPECT_EQ(tail, (std::vector<SpeakerEvent>{ToneStartEvent(400), WaitEvent(100), ToneStartEvent(200),
                                             WaitEvent(200), ToneStopEvent()}));
}

// A child that stays resident where the copy buffer was keeps it from coming
// back: every allocation after the two of the start-up fails.
int allocations = 0;
// Only allocation calls are counted: the first two pass and every later one fails, so allocations
// must be set to 0 before each run.
host::Fault NoMemoryAfterStartUp(const host::ServiceCall& call) {
  if (call.service != host::Service::kAllocate) return host::Fault::kNone;
  return ++allocations > 2 ? host::Fault::kError : host::Fault::kNone;
}

TEST_F(InstallRunTest, CopyBufferHeldByAResidentChildStopsTheNextRun) {
  WritePieces({MakeMember("GAME.Z01", kExtractor)});
  // Install into GAME and leave the success screen; then choose OTHER.
  Keys keys = ToDirectory("GAME").Text("y").Text(" ");
  ToDirectory(keys, "OTHER");
  allocations = 0;
  host::SetFaultHook(NoMemoryAfterStartUp);
  // The second installation's copy buffer is the third allocation, so it fails with the memory
  // message and the run stops at its key.
  EXPECT_EQ(Run("", keys), 255);
  EXPECT_EQ(RowText(19), "         Not enough memory to install these files: a program that ran");
  EXPECT_EQ(RowText(20), "         stayed in memory.  Restart the computer and try again.");
  EXPECT_TRUE(Exists("GAME/GAME.EXE")) << "the first installation is complete";

  // The error's key, the abort screen's key, then EXIT: a normal end.
  allocations = 0;
  host::SetFaultHook(NoMemoryAfterStartUp);
  std::filesystem::remove_all(HostFile('C', "GAME"));
  EXPECT_EQ(Run("", keys.Text("xx").Esc().Esc()), 0);
  EXPECT_EQ(RowText(2), "Thank you.");
  // GAME is installed again by the first half of the same keys, as its directory was removed
  // before the run.
  EXPECT_TRUE(Exists("GAME/GAME.EXE"));
  EXPECT_FALSE(Exists("OTHER")) << "nothing created after the message";
}

}  // namespace
}  // namespace test_platform
