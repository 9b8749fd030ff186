// "-pt title file.pdf" over an older file: the page replaces it as every save of the program replaces a
// file, keeping its permissions and leaving nothing else in its folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/document/tests/title_file_fixture.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"

namespace editor {
namespace {

namespace fs = std::filesystem;

TEST(PrintToFile, AnOlderFileIsReplacedKeepingItsPermissions) {
  kx::testing::ScopedSettingsRoot settings;
  const fs::path dir = kx::testing::fresh_output_dir("files");
  const fs::path title = dir / "title.z3d";
  doctest::save_letter_title(title, 'P');
  const fs::path pdf = dir / "out.pdf";
  std::ofstream(pdf) << "an older page";
  ASSERT_EQ(::chmod(pdf.c_str(), 0640), 0);

  const auto r =
      kx::testing::run({"timeout", "60", KX_BINARY_DIR "/editor/titleforge", "-pt", title.string(), pdf.string()});
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.path().filename() != "title.z3d";
  EXPECT_EQ(files, 1u) << "a file left beside the page";
}

}  // namespace
}  // namespace editor
