// The file under a compound file: a read into many pieces fills them in order and reads past the end of
// the file as zero, in one call or, for a memory image, piece by piece.
#include <gtest/gtest.h>

#include "cfb_fixture.h"
#include "platform/storage/cfb_file_io.h"
#include "platform/testing/test_support.h"

using namespace platform::storage;
using namespace cfbtest;

TEST(CfbFileIo, ReadIntoPiecesFillsThemInOrderAndZeroPastTheEnd) {
  const Bytes bytes = pattern(3000, 7);
  const auto path = kx::testing::output_path("pieces.bin");
  write_file(path, bytes);
  int error = 0;
  std::unique_ptr<detail::FileIo> files[] = {detail::open_posix_file(path, detail::OpenMode::ReadOnly, nullptr, &error),
                                             detail::open_memory_file(bytes)};
  for (auto& file : files) {
    ASSERT_TRUE(file);
    // From 1000 on: 512 + 1 + 1400 bytes in the file, then 600 past its end, over an empty piece too.
    Bytes a(512, 0xAA), b(1, 0xAA), none, c(2000, 0xAA);
    const std::span<std::uint8_t> pieces[] = {a, b, none, c};
    ASSERT_TRUE(file->read_into(1000, pieces));
    Bytes got = a;
    got.insert(got.end(), b.begin(), b.end());
    got.insert(got.end(), c.begin(), c.end());
    Bytes want(bytes.begin() + 1000, bytes.end());
    want.resize(got.size(), 0);
    EXPECT_EQ(got, want);
  }
}
