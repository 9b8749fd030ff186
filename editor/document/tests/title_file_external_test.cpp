// Title files against outside readers: olefile (strict) and gsf read our "Contents" byte for byte, and a
// title file that gsf assembles from hand-made "Contents" bytes opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document_fixture.h"
#include "editor/document/title_forge_doc.h"
#include "platform/testing/test_support.h"

using namespace editor;
using doctest::stored;

namespace {

// Raising on incorrect structures makes olefile fail where it would otherwise read on. The script
// also insists that the stream is the sole entry, and prints hex so that the bytes pass through
// text output unchanged.
const char* kOlefileContents = R"(
import sys, olefile
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
assert ole.listdir() == [['Contents']], ole.listdir()
sys.stdout.write(ole.openstream('Contents').read().hex())
)";

// Lower case with the high half first, to match what Python's hex() prints.
std::string hex(const std::vector<std::uint8_t>& b) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (auto v : b) s += {d[v >> 4], d[v & 15]};
  return s;
}

// One small title (in the mini stream) and one with a texture (regular sectors).
std::vector<std::unique_ptr<CTitleForgeDoc>> titles() {
  // A document's `current` points into the document itself, so each one stays at a fixed heap
  // address while the vector grows.
  std::vector<std::unique_ptr<CTitleForgeDoc>> out;
  out.push_back(std::make_unique<CTitleForgeDoc>());
  out.back()->OnNewDocument();
  out.push_back(std::make_unique<CTitleForgeDoc>());
  CTitleForgeDoc& d = *out.back();
  d.OnNewDocument();
  d.settings.currentKeyFrame = 1;
  d.SwitchKeyFrame();
  d.current->texture = doctest::make_image(24, 64, 64, 3);
  d.current->textureState = 0;
  d.SyncOtherKeyFrame();  // as every edit of a shared attribute does
  return out;
}

}  // namespace

TEST(TitleFileExternal, OutsideReadersSeeTheExactContents) {
  int n = 0;
  for (auto& doc : titles()) {
    auto path = kx::testing::output_path("title" + std::to_string(n++) + ".z3d");
    ASSERT_EQ(doc->OnSaveDocument(path), TitleFileStatus::Ok);
    std::vector<std::uint8_t> contents = doc->StoreContents();
    // `n` was already raised when the path was built, so 1 means the first title. Its 1836 bytes
    // fall below the 4096-byte cutoff of the mini stream, while the second adds 64 * 64 * 3 =
    // 12288 bytes of pixels.
    EXPECT_EQ(contents.size() < 4096, n == 1);
    auto ole = kx::testing::run({"/usr/bin/python3", "-c", kOlefileContents, path.string()});
    ASSERT_EQ(ole.status, 0) << ole.output;
    EXPECT_EQ(ole.output, hex(contents));
    auto cat = kx::testing::run({"gsf", "cat", path.string(), "Contents"});
    ASSERT_EQ(cat.status, 0) << cat.output;
    EXPECT_EQ(std::vector<std::uint8_t>(cat.output.begin(), cat.output.end()), contents);
  }
}

TEST(TitleFileExternal, TitleFilesMadeByGsfOpen) {
  int n = 0;
  for (auto& doc : titles()) {
    std::vector<std::uint8_t> contents = doc->StoreContents();
    auto dir = kx::testing::output_dir() / ("gsf-title" + std::to_string(n++));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before gsf
    // reads them. The file's name becomes the stream's name, hence "Contents".
    std::ofstream(dir / "Contents", std::ios::binary)
        .write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    auto path = dir / "bygsf.z3d";
    // Removes the result of an earlier run, so that the file opened below comes from this one.
    std::filesystem::remove(path);
    auto made = kx::testing::run({"gsf", "createole", path.string(), (dir / "Contents").string()});
    ASSERT_EQ(made.status, 0) << made.output;
    CTitleForgeDoc back;
    ASSERT_EQ(back.OnOpenDocument(path), TitleFileStatus::Ok);
    // Stored bytes hold zeros for the pointers, which makes records of two documents comparable;
    // the pixels need their own check below.
    EXPECT_EQ(stored(back.firstFrame), stored(doc->firstFrame));
    EXPECT_EQ(stored(back.lastFrame), stored(doc->lastFrame));
    EXPECT_EQ(back.settings, doc->settings);
    EXPECT_EQ(back.current->texture.filled(), doc->current->texture.filled());
    if (doc->current->texture.filled()) {
      EXPECT_TRUE(std::equal(doc->current->texture.pixels(),
                             doc->current->texture.pixels() + doc->current->texture.byte_size(),
                             back.current->texture.pixels()));
    }
  }
}
