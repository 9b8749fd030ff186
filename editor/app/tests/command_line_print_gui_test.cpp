// Printing from the command line ("-p title", "-pt title printer") as a script runs it: every failure is
// said on standard error and ends the program with a failure status within seconds; no box waits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include "editor/document/tests/title_file_fixture.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

struct PrintCase {
  const char* name;
  std::vector<std::string> arguments;  // after the program; "TITLE" is a saved title, "DIR" the test's folder
  const char* said;                    // on standard error
  const char* unmade;                  // a file that must not exist afterwards, or nullptr
};

TEST(CommandLinePrint, FailuresGoToStandardErrorWithAFailureStatus) {
  kx::testing::ScopedSettingsRoot settings;
  const fs::path dir = kx::testing::fresh_output_dir("files");
  const fs::path title = dir / "title.z3d";
  doctest::save_letter_title(title, 'P');
  // No print system, whatever this machine has: the print client's server is a socket that is not there.
  kx::testing::ScopedEnv no_cups("CUPS_SERVER", (dir / "no-cups.sock").string());
  const PrintCase cases[] = {
      {"into a folder that does not exist",
       {"-pt", "TITLE", "DIR/missing-folder/x.pdf"},
       "Unable to create file",
       "DIR/missing-folder"},
      {"onto a folder", {"-pt", "TITLE", "DIR/"}, "Unable to create file", nullptr},
      {"a title that does not exist", {"-pt", "DIR/missing.z3d", "DIR/out.pdf"}, "missing.z3d", "DIR/out.pdf"},
      {"without a print system", {"-p", "TITLE"}, "No printer", nullptr},
      {"to a printer the print system lacks", {"-pt", "TITLE", "Nowhere"}, "No printer named \"Nowhere\"", nullptr},
      {"a picture, not a title", {"-pt", "DIR/picture.bmp", "DIR/picture.pdf"}, "picture.bmp", "DIR/picture.pdf"},
      {"a file name with a space, unquoted",
       {"-pt", "TITLE", "DIR/sp", "ace.pdf"},
       "\"ace.pdf\" is more than the command line takes",
       "DIR/sp"},
  };
  {
    std::ofstream picture(dir / "picture.bmp", std::ios::binary);
    picture << "BM" << std::string(60, '\0');
  }
  auto expand = [&](std::string a) {
    if (a == "TITLE") return title.string();
    if (a.rfind("DIR/", 0) == 0) return (dir / a.substr(4)).string();
    return a;
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The bound is the test's: a program that waits for a person is ended after it.
    std::vector<std::string> argv{"timeout", "60", KX_BINARY_DIR "/editor/titleforge"};
    for (const std::string& a : c.arguments) argv.push_back(expand(a));
    const auto r = kx::testing::run(argv);
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.status, 124) << "still waiting after 60 s\n" << r.output;
    EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("couldn't be determined"), std::string::npos) << r.output;
    if (c.unmade != nullptr) {
      EXPECT_FALSE(fs::exists(expand(c.unmade)));
    }
  }
}

// The framework's shell switches whose services this system lacks say so and end the program; they open no
// editor that would wait for a conversation that never comes.
TEST(CommandLineSwitches, DdeAndUnregisterSayWhatTheyDoHere) {
  kx::testing::ScopedSettingsRoot settings;
  const std::pair<const char*, const char*> cases[] = {
      {"/dde", "DDE conversation does not exist on this system"},
      {"/Unregister", "keeps no registration of its own"},
      {"-nosuch", "\"-nosuch\" is not a switch of this program"},
  };
  for (const auto& [option, said] : cases) {
    SCOPED_TRACE(option);
    const auto r = kx::testing::run({"timeout", "60", KX_BINARY_DIR "/editor/titleforge", option});
    EXPECT_NE(r.status, 0) << r.output;
    EXPECT_NE(r.status, 124) << "still running after 60 s\n" << r.output;
    EXPECT_NE(r.output.find(said), std::string::npos) << r.output;
  }
}

// A file's name is bytes: one that is no UTF-8 text, or no text of the locale the program runs in, is the
// file it names, printed; one that names no file is said, with its name.
TEST(CommandLinePrint, ANameThatIsNoTextIsTheFileItNames) {
  kx::testing::ScopedSettingsRoot settings;
  const fs::path dir = kx::testing::fresh_output_dir("names");
  const std::string bad = "bad\xFF\xFE.z3d", accented = "caf\xC3\xA9.z3d";
  doctest::save_letter_title(dir / bad, 'B');
  doctest::save_letter_title(dir / accented, 'C');
  const struct { std::string title, locale; } cases[] = {{bad, "C.UTF-8"}, {accented, "C"}, {accented, "C.UTF-8"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + " in " + c.locale);
    const fs::path pdf = dir / "printed.pdf";
    fs::remove(pdf);
    const auto r = kx::testing::run({"env", "LC_ALL=" + c.locale, "timeout", "60", KX_BINARY_DIR "/editor/titleforge",
                                     "-pt", (dir / c.title).string(), pdf.string()});
    EXPECT_EQ(r.status, 0) << r.output;
    std::ifstream printed(pdf, std::ios::binary);
    std::string head(5, '\0');
    printed.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-") << r.output;
  }
  const std::string gone = (dir / "gone\xFF.z3d").string();
  const auto r =
      kx::testing::run({"timeout", "60", KX_BINARY_DIR "/editor/titleforge", "-pt", gone, (dir / "gone.pdf").string()});
  EXPECT_NE(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("titleforge: Unable to open file " + gone + " (no such file or directory)."),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir / "gone.pdf"));
}

}  // namespace
}  // namespace editor
