// The compound file's header and directory entries: compound files written before, by this product and by
// libgsf, give their header and entries back byte for byte when decoded and encoded again.
#include "platform/storage/cfb_format.h"

#include <gtest/gtest.h>

#include "cfb_fixture.h"
#include "platform/testing/test_support.h"

using namespace platform::storage::detail;

TEST(CfbFormat, HeadersAndEntriesWrittenBeforeAreWrittenAgainByteForByte) {
  for (const char* name : {"gallery.gal", "title_older_form.z3d"}) {
    SCOPED_TRACE(name);
    const cfbtest::Bytes file = cfbtest::read_file(kx::testing::source_dir() / "fuzz/seeds/compound" / name);
    ASSERT_GE(file.size(), 1024u);
    Header h;
    ASSERT_TRUE(decode_header(file, h));
    EXPECT_EQ(encode_header(h), cfbtest::Bytes(file.begin(), file.begin() + kHeaderSize));
    // The first directory sector: four entries at least, the root first.
    const std::size_t sector = std::size_t{1} << h.sectorShift;
    const std::size_t dir = sector * (std::size_t{h.firstDirSector} + 1);
    ASSERT_LE(dir + 4 * kDirEntrySize, file.size());
    for (std::size_t i = 0; i < 4; ++i) {
      const std::span<const std::uint8_t> stored(file.data() + dir + kDirEntrySize * i, kDirEntrySize);
      const DirEntry e = decode_dir_entry(stored);
      cfbtest::Bytes again;
      encode_dir_entry(again, e);
      EXPECT_EQ(again, cfbtest::Bytes(stored.begin(), stored.end())) << "entry " << i;
      if (i == 0) {
        EXPECT_EQ(e.type, kTypeRoot);
      }
    }
  }
}
