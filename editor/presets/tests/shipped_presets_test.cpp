// The presets that ship: the files the build made beside the program read back through the folder classes,
// the file readers the fuzz target drives, and the texture store's counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "editor/presets/animate_folder.h"
#include "editor/presets/preset_folders.h"
#include "editor/presets/texture_file.h"
#include "editor/presets/tests/presets_fixture.h"
#include "platform/core/byte_codec.h"

namespace editor::presets {
namespace {

using presettest::read_file;

const std::filesystem::path kShipped = std::filesystem::path(KX_BINARY_DIR) / "editor" / "Presets";

class ShippedPresets : public presettest::PresetTest {
 protected:
  void SetUp() override {
    PresetTest::SetUp();
    ASSERT_TRUE(std::filesystem::is_directory(kShipped)) << kShipped;
    // A copy, so that nothing the folders do can touch the build's files.
    std::filesystem::copy(kShipped, dir,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(ShippedPresets, EveryFolderReadsBackWholeThroughEveryReader) {
  int total = 0;
  std::map<std::string, int> named;  // texture file -> items naming it
  for (int k = 0; k < kFolderCount; ++k) {
    const FolderInfo& info = kFolderInfo[k];
    SCOPED_TRACE(info.fileName);
    const auto bytes = read_file(dir / info.fileName);
    ASSERT_GE(bytes.size(), 12u);
    const std::int32_t stored = static_cast<std::int32_t>(platform::core::load_le32(bytes.data() + 4));
    EXPECT_GE(stored, 3);
    total += stored;
    // The stored size is exactly header, sample, its pictures and the items: nothing left over.
    const DecodedFolder decoded = decode_folder_file(static_cast<FolderKind>(k), bytes);
    ASSERT_TRUE(decoded.sample);
    EXPECT_EQ(title::check_title_record(*decoded.sample), title::TitleRecordCheck::Ok);
    EXPECT_EQ(static_cast<std::int32_t>(decoded.items.size()), stored);
    EXPECT_EQ(encode_folder_file(static_cast<FolderKind>(k), *decoded.sample, decoded.items), bytes);

    auto folder = make_folder(static_cast<FolderKind>(k), dir);
    ASSERT_EQ(folder->Count(), stored);
    EXPECT_FALSE(folder->Dirty());
    for (std::int32_t i = 0; i < folder->Count(); ++i) {
      PresetItem& item = const_cast<PresetItem&>(*folder->Item(i));
      if (TextureName* name = texture_name_of(item); name && !name_text(*name).empty()) ++named[name_text(*name)];
    }
  }
  EXPECT_GE(total, 12);

  // Every texture file is named by as many items as its count says, and every named file is there.
  std::set<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".ktf") continue;
    const std::string name = e.path().filename().string();
    files.insert(name);
    const auto bytes = read_file(e.path());
    title::ImageBuffer image;
    ASSERT_TRUE(decode_texture_file(bytes, image)) << name;
    EXPECT_EQ(bytes.size(), kTextureFileHeaderSize + image.byte_size()) << name;
    EXPECT_EQ(static_cast<int>(platform::core::load_le32(bytes.data() + 20)), named[name]) << name;
    // The name is the picture's checksum.
    TextureName probe{};
    CTextureFile(dir, probe).MakeName(image);
    EXPECT_EQ(name_text(probe).substr(0, 6), name.substr(0, 6));
  }
  for (const auto& [name, count] : named) EXPECT_TRUE(files.count(name)) << name;
  EXPECT_GE(files.size(), 7u);
  // Pictures shared between kinds are stored once.
  EXPECT_TRUE(std::any_of(named.begin(), named.end(), [](const auto& n) { return n.second > 1; }));
}

TEST_F(ShippedPresets, EveryItemHasAThumbnail) {
  // Every item renders from its folder's sample (with a renderer that records what it drew).
  presettest::FakeLog log;
  presettest::FakeRendererFactory factory(log);
  for (int k = 0; k < kFolderCount; ++k) {
    auto folder = make_folder(static_cast<FolderKind>(k), dir);
    folder->SetRendererFactory(&factory);
    for (std::int32_t i = 0; i < folder->Count(); ++i)
      EXPECT_NE(folder->RenderThumbnail(i, true), nullptr) << kFolderInfo[k].fileName << " item " << i;
  }
  EXPECT_TRUE(boxes.texts.empty());
}

}  // namespace
}  // namespace editor::presets
