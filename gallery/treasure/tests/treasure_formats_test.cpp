#include <gtest/gtest.h>

#include "gallery/store/gallery_archive.h"
#include "gallery/treasure/tests/treasure_fixture.h"
#include "gallery/treasure/treasure_formats.h"
#include "platform/testing/trace_capture.h"

using namespace treasure;
using namespace treasure::testing;

namespace {

std::uint32_t dword_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

class TreasureFormats : public TreasureTest {
 protected:
  void SetUp() override {
    TreasureTest::SetUp();
    make_gallery(4);
    // Types 4 and 0x10 so that the header's adopt mask shows the OR of the dragged items.
    (*folder_->GetItemArray())[3]->TryLoadBB();
    (*folder_->GetItemArray())[3]->SetItemType(0x10);
  }
};

}  // namespace

TEST_F(TreasureFormats, HeaderNamesTheProgramAndCarriesTheTypesAndCount) {
  auto bytes = RenderTreasureFormat(*folder_, {1, 3}, TreasureFormat::Header, "Kestrix");
  // name "Kestrix", empty subject and description, then adopt, trusty, extra, item and folder counts.
  ASSERT_EQ(bytes.size(), 1 + 7 + 1 + 1 + 5 * 4u);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 8), "Kestrix");
  EXPECT_EQ(dword_at(bytes, 10), 0x14u);                 // adopt: 4 | 0x10
  EXPECT_EQ(dword_at(bytes, 14), folder_->GetTrusty());  // the source's rights
  EXPECT_EQ(dword_at(bytes, 18), 7u);                    // extra of the source folder
  EXPECT_EQ(dword_at(bytes, 22), 2u);
  EXPECT_EQ(dword_at(bytes, 26), 0u);

  CKFolder header;
  ASSERT_TRUE(ReadTreasureHeader(header, bytes));
  EXPECT_EQ(header.GetFolderName(), "Kestrix");
  EXPECT_EQ(header.GetAdopt(), 0x14u);
  EXPECT_EQ(header.GetItemsCount(), 2u);
}

TEST_F(TreasureFormats, TheTwoItemFormsDifferInThumbnailAndFilm) {
  auto plain = RenderTreasureFormat(*folder_, {1, 2}, TreasureFormat::Treasure, "Kestrix");
  auto internal = RenderTreasureFormat(*folder_, {1, 2}, TreasureFormat::Internal, "Kestrix");
  ASSERT_FALSE(plain.empty());
  ASSERT_GT(internal.size(), plain.size());

  auto a = ReadTreasureItems(plain, TreasureFormat::Treasure);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->GetItemArray()->size(), 2u);
  EXPECT_EQ((*a->GetItemArray())[0]->GetItemName(), "item1");
  EXPECT_EQ((*a->GetItemArray())[0]->GetCacheSize(), 0u);

  auto b = ReadTreasureItems(internal, TreasureFormat::Internal);
  ASSERT_NE(b, nullptr);
  CKItem* with_film = (*b->GetItemArray())[0];
  EXPECT_EQ(with_film->GetCacheSize(), dib_bytes(40, 30, 0, 0, 0).size());
  EXPECT_EQ(with_film->GetFilmLength(), 3 * dib_bytes(8, 6, 0, 0, 0).size());
  EXPECT_EQ((*b->GetItemArray())[1]->GetFilmLength(), 0u);
  // The source keeps its items.
  EXPECT_EQ(folder_->GetItemArray()->size(), 4u);
  EXPECT_EQ((*folder_->GetItemArray())[1]->GetParentFolder(), folder_);
}

TEST_F(TreasureFormats, NothingSelectedGivesNoData) {
  EXPECT_TRUE(RenderTreasureFormat(*folder_, {}, TreasureFormat::Internal, "Kestrix").empty());
  EXPECT_TRUE(RenderTreasureFormat(*folder_, {9}, TreasureFormat::Header, "Kestrix").empty());
  CKFolder empty("E", 0, 0, 0);
  EXPECT_TRUE(RenderTreasureFormat(empty, {0}, TreasureFormat::Treasure, "Kestrix").empty());
}

TEST_F(TreasureFormats, DamagedDataIsRefused) {
  auto internal = RenderTreasureFormat(*folder_, {0, 1, 2}, TreasureFormat::Internal, "Kestrix");
  auto header = RenderTreasureFormat(*folder_, {0}, TreasureFormat::Header, "Kestrix");
  // Cut anywhere: refused, never read past the end.
  for (std::size_t cut : {std::size_t{0}, std::size_t{5}, internal.size() / 2, internal.size() - 1}) {
    std::vector<std::uint8_t> part(internal.begin(), internal.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_EQ(ReadTreasureItems(part, TreasureFormat::Internal), nullptr) << cut;
  }
  std::vector<std::uint8_t> short_header(header.begin(), header.end() - 1);
  CKFolder f;
  EXPECT_FALSE(ReadTreasureHeader(f, short_header));
  // An item array that claims more items than the bytes can hold (its count follows the header, the
  // empty link path and the two numbers).
  auto lying = internal;
  ASSERT_EQ(lying[39], 3);
  lying[39] = 0xFF, lying[40] = 0xFF, lying[41] = 0xFF, lying[42] = 0xFF, lying[43] = 0xFF, lying[44] = 0x7F;
  EXPECT_EQ(ReadTreasureItems(lying, TreasureFormat::Internal), nullptr);
  // The header form carries no items.
  EXPECT_EQ(ReadTreasureItems(header, TreasureFormat::Header), nullptr);
}

// A refused form names itself and its size after the archive's own line, with the archive's reason.
TEST_F(TreasureFormats, RefusalsSayWhichFormatAndWhy) {
  auto internal = RenderTreasureFormat(*folder_, {0, 1}, TreasureFormat::Internal, "Kestrix");
  auto header = RenderTreasureFormat(*folder_, {0}, TreasureFormat::Header, "Kestrix");
  internal.resize(internal.size() / 2);
  header.pop_back();
  kx::testing::TraceCapture traces("gallery");
  CKFolder f;
  EXPECT_FALSE(ReadTreasureHeader(f, header));
  EXPECT_EQ(ReadTreasureItems(internal, TreasureFormat::Internal), nullptr);
  const std::string said = traces.said();
  for (const auto& [format, size] :
       {std::pair{kFormatHeader, header.size()}, std::pair{kFormatInternal, internal.size()}}) {
    const std::string line =
        std::string("kx-trace gallery: ") + format + " data of " + std::to_string(size) + " bytes refused: ";
    const std::size_t at = said.find(line);
    ASSERT_NE(at, std::string::npos) << said;
    // The archive's reason, which its own line before gives with the byte it stopped at.
    const std::string reason = said.substr(at + line.size(), said.find('\n', at) - at - line.size());
    EXPECT_FALSE(reason.empty());
    const std::size_t archive = said.rfind("kx-trace gallery: archive refused at byte ", at);
    ASSERT_NE(archive, std::string::npos) << said;
    EXPECT_EQ(said.substr(archive, at - archive).find(": " + reason + "\n") != std::string::npos, true) << said;
  }
}

TEST(TreasureFolderTypes, AFolderAdoptsTheTypesOfWhatItHolds) {
  // A real folder and the dragged selection's carrier alike.
  CKFolder real("R", kTrustUserFolder, 0x4, 0);
  real.AddItem(make_item("x", 0x10, 4, 4), 1);
  EXPECT_EQ(real.GetAdopt(), 0x14u);
  CKFolder carrier("C", 0, 0, 0);
  std::unique_ptr<CKItem> a(make_item("a", 0x10, 4, 4)), b(make_item("b", 0x4, 4, 4));
  carrier.AddItem(a.get(), 0);
  carrier.AddItem(b.get(), 0);
  EXPECT_EQ(carrier.GetAdopt(), 0x14u);
  carrier.GetItemArray()->clear();
}
