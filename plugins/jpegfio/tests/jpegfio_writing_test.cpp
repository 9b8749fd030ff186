// Writing through jpegfio.fio: the rows pulled from the host end up in the file, the density comes from
// the file data, a cancel gives -1, and the file data's fields are set after a successful write.
#include <gtest/gtest.h>

#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"
#include "plugins/jpegfio/tests/jpegfio_fixture.h"

namespace jpegfio::testing {
namespace {

TEST(JpegfioWrite, RowsRoundTripPerType) {
  struct Case {
    std::uint32_t type;
    int components;
    std::uint32_t space;
  };
  const Case cases[] = {{fio::kTypeRgb24, 3, 3}, {fio::kTypeGrey8, 1, 1}, {fio::kTypeCmyk32, 4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    HostWrite host;
    host.stride = 32u * c.components;
    host.pixels = test_pixels(32, 24, c.components);
    auto path = kx::testing::output_path("out.jpg");
    fio::Handle32 data = 0;
    ASSERT_EQ(run_write(path, c.type, 32, 24, host, 3000000, &data), 1);
    fio::FioFileData d = copy_file_data(data);
    platform::win::GlobalFree(data);
    EXPECT_EQ(d.value_572, 1u);
    EXPECT_EQ(d.value_576, 1u);
    EXPECT_EQ(d.value_580, 5u);
    ASSERT_EQ(host.rows_asked.size(), 24u);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(host.rows_asked[static_cast<std::size_t>(i)], i);

    auto bytes = read_file(path);
    int w, h, n;
    auto decoded = decode_direct(bytes, 1, &w, &h, &n);
    ASSERT_EQ(w, 32);
    ASSERT_EQ(h, 24);
    ASSERT_EQ(n, c.components);
    // Quality 75 by default: close to the input (the test picture has hard edges every 8 pixels).
    double err = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) err += std::abs(int(decoded[i]) - int(host.pixels[i]));
    EXPECT_LT(err / static_cast<double>(decoded.size()), 20.0);
    fio::Handle32 back = file_data_of(path);
    fio::FioFileData r = copy_file_data(back);
    platform::win::GlobalFree(back);
    EXPECT_EQ(r.jpeg_color_space, c.space);
    // 300 dpi written as JFIF density unit 1; a CMYK file has no JFIF marker to carry it.
    EXPECT_EQ(r.x_resolution, c.components == 4 ? 720000 : 3000000);
  }
}

TEST(JpegfioWrite, HostCancelGivesMinusOne) {
  for (std::int32_t cancel : {0, -1}) {
    HostWrite host;
    host.stride = 32 * 3;
    host.pixels = test_pixels(32, 24, 3);
    host.cancel_at = [&](std::int32_t row) { return row == 10 ? cancel : 1; };
    EXPECT_EQ(run_write(kx::testing::output_path("cancel.jpg"), fio::kTypeRgb24, 32, 24, host), -1);
    EXPECT_EQ(host.rows_asked.size(), 11u);
  }
}

TEST(JpegfioWrite, UnknownCellEndsTheWrite) {
  HostWrite host;
  host.stride = 32 * 3;
  host.pixels = test_pixels(32, 24, 3);
  host.cancel_at = [](std::int32_t row) { return row == 2 ? 0x7FFFFF01 : 1; };
  EXPECT_EQ(run_write(kx::testing::output_path("cell.jpg"), fio::kTypeRgb24, 32, 24, host), 0);
}

}  // namespace
}  // namespace jpegfio::testing
