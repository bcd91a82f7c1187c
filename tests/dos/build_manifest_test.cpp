// The demo manifest built with `tailpack build --target dos`: INSTALL.EXE with SFXSTUB.EXE
// extractors, installing every product under DOSBox in test mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "dosbox_test.h"

namespace dos_test {
namespace {

namespace fs = std::filesystem;

class BuiltInstallerInDosBox : public DosBoxTest {};

TEST_F(BuiltInstallerInDosBox, DemoManifestForDosInstallsEveryProduct) {
  // The paths are single-quoted for the shell. TAILPACK_PROGRAM and TAILPACK_SOURCE_DIR are
  // literals joined at compile time.
  const std::string command = "'" TAILPACK_PROGRAM "' build --quiet --target dos '" TAILPACK_SOURCE_DIR
                              "/demo/demo.toml' -o '" +
                              Drive().Path("INSTALL.EXE").string() + "'";
  // Building must succeed before DOSBox runs the three test-mode installations, each recording its
  // exit code in a file on C:.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // Each installation leaves C: in its target directory.
  ASSERT_TRUE(Drive().Run(RecordExitCode("C:\\INSTALL /T 1 C GAMES\\STARFALL C:\\", "C:\\CODE1.TXT") + "cd \\\n" +
                          RecordExitCode("C:\\INSTALL /T 2 C LEDGER C:\\", "C:\\CODE2.TXT") + "cd \\\n" +
                          RecordExitCode("C:\\INSTALL /T 3 C ART\\PAINTBOX C:\\", "C:\\CODE3.TXT")))
      << "DOSBox did not finish";
  // Each installer run must have ended with exit code 0.
  EXPECT_EQ(Drive().ExitCode("CODE1.TXT"), 0);
  EXPECT_EQ(Drive().ExitCode("CODE2.TXT"), 0);
  EXPECT_EQ(Drive().ExitCode("CODE3.TXT"), 0);
  const fs::path products = fs::path(TAILPACK_SOURCE_DIR) / "demo/products";
  for (const char* file : {"GAMES/STARFALL/STARFALL.DOC", "LEDGER/LEDGER.TXT", "ART/PAINTBOX/PAINTBOX.TXT"}) {
    const std::string name = fs::path(file).filename().string();
    // The base is the name up to its first dot, for example STARFALL from STARFALL.DOC, which
    // points to demo/products/STARFALL/files/STARFALL.DOC.
    const std::string base = name.substr(0, name.find('.'));
    EXPECT_TRUE(SameBytes(ReadHostFile(Drive().Path(file)), ReadHostFile(products / base / "files" / name))) << file;
  }
  // An ERROR.LOG on the drive would mean an installation reported an error.
  EXPECT_FALSE(fs::exists(Drive().Path("ERROR.LOG")));
}

}  // namespace
}  // namespace dos_test
