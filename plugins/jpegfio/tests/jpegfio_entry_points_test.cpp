// jpegfio.fio as a host sees it: its ordinals and names, the contract records' stored layout, and every
// entry point's failure value with what it records for the host.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <stdexcept>

#include "platform/core/byte_codec.h"
#include "platform/core/handle_table.h"
#include "platform/testing/test_support.h"
#include "platform/win/global_memory.h"
#include "platform/win/k32comm/k32comm.h"
#include "plugins/jpegfio/tests/jpegfio_fixture.h"

namespace jpegfio::testing {
namespace {

using platform::core::ByteReader;

// Copies the whole block by its allocated size, so the layout can be checked as raw bytes,
// independent of the struct definitions. The block stays with the caller, who still has to free
// it.
std::vector<std::uint8_t> block_bytes(fio::Handle32 block) {
  std::vector<std::uint8_t> out(platform::win::GlobalSize(block));
  std::memcpy(out.data(), platform::win::GlobalLock(block), out.size());
  platform::win::GlobalUnlock(block);
  return out;
}

// Needs at + 4 bytes in the vector, since subspan does not check its range. The tests therefore
// assert the block size before they read fields.
std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  ByteReader r(std::span<const std::uint8_t>(b).subspan(at, 4));
  return r.u32();
}
std::uint16_t u16_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  ByteReader r(std::span<const std::uint8_t>(b).subspan(at, 2));
  return r.u16();
}

// Compares the exported table with a list written out here and not taken from the plug-in, so a
// changed number or name is noticed.
TEST(JpegfioEntryPoints, OrdinalsBindTheNamedEntryPoints) {
  ASSERT_NE(plugin(), nullptr) << platform::win::last_module_error();
  const struct {
    std::uint32_t ordinal;
    const char* name;
  } table[] = {{2, "kfDLLGetFileFmtNum"},      {4, "kfDLLEscape"},
               {11, "kfDLLGetFormatInfo"},     {12, "kfDLLGetFileData"},
               {13, "kfDLLShowDlgFormatInfo"}, {14, "kfDLLShowDlgFileData"},
               {15, "kfDLLShowDlgSaveOption"}, {16, "kfDLLFileRead"},
               {17, "kfDLLFileWrite"},         {18, "kfDLLShowDlgOpenOption"},
               {19, "kfDLLFileReadVector"},    {20, "kfDLLFileWriteVector"},
               {21, "kfDLLGetOffsetTable"},    {22, "kfDLLGetPreviewImage"}};
  const KxOrdinalTable* t = platform::win::module_ordinal_table(plugin());
  ASSERT_NE(t, nullptr);
  // Catches an additional entry, which the loop over the known names would miss.
  EXPECT_EQ(t->count, 14u);
  for (const auto& e : table) {
    SCOPED_TRACE(e.name);
    FARPROC by_ordinal = platform::win::GetProcAddressOrdinal(plugin(), e.ordinal);
    // Checked separately, because two failed lookups would give equal null pointers and pass the
    // comparison below.
    EXPECT_NE(by_ordinal, nullptr);
    EXPECT_EQ(by_ordinal, platform::win::GetProcAddress(plugin(), e.name));
  }
}

// The arguments are arbitrary non-zero numbers, which these entry points must ignore. Only the
// open-option dialog answers with -1; 0 is the result of the other unsupported calls.
TEST(JpegfioEntryPoints, DefaultResults) {
  EXPECT_EQ(bind<fio::GetFileFmtNumFn>(fio::kOrdGetFileFmtNum)(), 1);
  EXPECT_EQ(bind<fio::EscapeFn>(fio::kOrdEscape)(1, 2, 3, 4, 5, 6), 0);
  EXPECT_EQ(bind<fio::ShowDlgFormatInfoFn>(fio::kOrdShowDlgFormatInfo)(1, 2, 3), 0);
  EXPECT_EQ(bind<fio::ShowDlgOpenOptionFn>(fio::kOrdShowDlgOpenOption)(1, 2, 3, 4, 5), -1);
  EXPECT_EQ(bind<fio::FileReadVectorFn>(fio::kOrdFileReadVector)(1, 2, 3, 4, 5, 6, 7), 0);
  EXPECT_EQ(bind<fio::FileWriteVectorFn>(fio::kOrdFileWriteVector)(1, 2, 3, 4, 5), 0);
  EXPECT_EQ(bind<fio::GetOffsetTableFn>(fio::kOrdGetOffsetTable)(1, 2), 0);
  EXPECT_EQ(bind<fio::GetPreviewImageFn>(fio::kOrdGetPreviewImage)(1, 2), 0);
}

// Pins the byte layout that hosts read. Moving a field breaks them even if the plug-in itself
// still builds and works.
TEST(JpegfioLayout, FormatInfoBlock) {
  fio::Handle32 block = bind<fio::GetFormatInfoFn>(fio::kOrdGetFormatInfo)();
  ASSERT_NE(block, 0u);
  auto b = block_bytes(block);
  platform::win::GlobalFree(block);
  ASSERT_EQ(b.size(), 112u);
  EXPECT_EQ(u16_at(b, 0), 104);
  EXPECT_EQ(u16_at(b, 2), 104);
  const std::uint32_t want[] = {1, 1, 0, 1, 0, 0};
  // Six consecutive 32-bit fields, from offset 4 to offset 24.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(u32_at(b, 4 + 4 * i), want[i]) << "offset " << 4 + 4 * i;
  // Compares four bytes, so the terminating zero of the extension is checked too.
  EXPECT_EQ(std::memcmp(b.data() + 28, "JPG\0", 4), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 32), "Progressiv-JPEG");
  // The tail of the block must be zero up to its last byte.
  for (std::size_t i = 80; i < 112; ++i) EXPECT_EQ(b[i], 0) << i;
}

// Four components without a JFIF marker lead to image type 1 and the Adobe flag. The offsets are
// written as numbers on purpose, as reading through the struct would hide a shifted field.
TEST(JpegfioLayout, FileDataBlockOfACmykFile) {
  JpegShape shape;
  shape.components = 4;
  shape.jfif = false;
  auto path = kx::testing::output_path("cmyk.jpg");
  write_file(path, make_jpeg(shape));
  fio::Handle32 block = file_data_of(path);
  ASSERT_NE(block, 0u);
  auto b = block_bytes(block);
  platform::win::GlobalFree(block);
  // Asserted and not just expected, because the reads below go up to byte 734.
  ASSERT_EQ(b.size(), 736u);
  EXPECT_EQ(u16_at(b, 560), 1);
  EXPECT_EQ(u16_at(b, 562), 1);
  EXPECT_EQ(u32_at(b, 572), 1u);
  EXPECT_EQ(u32_at(b, 576), 1u);
  EXPECT_EQ(u32_at(b, 580), 5u);
  EXPECT_EQ(u32_at(b, 588), 32u);
  EXPECT_EQ(u32_at(b, 592), 64u);
  EXPECT_EQ(u32_at(b, 596), 48u);
  EXPECT_EQ(u32_at(b, 600), 720000u);
  EXPECT_EQ(u32_at(b, 604), 720000u);
  EXPECT_EQ(u32_at(b, 608), 1u);
  EXPECT_EQ(u32_at(b, 616), 1u);
  EXPECT_EQ(u32_at(b, 620), 32u);
  // u32_at gives unsigned values, so fields holding negative numbers are cast back before the
  // comparison.
  EXPECT_EQ(static_cast<std::int32_t>(u32_at(b, 624)), -1);
  EXPECT_EQ(static_cast<std::int32_t>(u32_at(b, 628)), -1);
  EXPECT_EQ(u32_at(b, 632), 720000u);
  EXPECT_EQ(u32_at(b, 640), 1u);
  EXPECT_EQ(static_cast<std::int32_t>(u32_at(b, 692)), -2);
  EXPECT_EQ(u16_at(b, 732), 4);
  EXPECT_EQ(b[734], fio::kMarkerAdobe);
}

// Checks the last recorded error of the plug-in. The ASSERT leaves only this helper when nothing
// was recorded; the calling test carries on.
void expect_error(std::int32_t error, std::int32_t step, std::int32_t point) {
  auto e = c32GetDLLErrInfo();
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->error, error);
  EXPECT_EQ(e->flag, 1);
  EXPECT_EQ(e->module, 870);
  EXPECT_EQ(e->step, step);
  EXPECT_EQ(e->point, point);
}

TEST(JpegfioFailures, FileDataOfAFileThatIsNoJpeg) {
  auto path = kx::testing::output_path("not.jpg");
  write_file(path, {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8});
  // Clears the record first, so an error left by an earlier test cannot satisfy the check.
  c32ResetDLLErrInfo();
  // The number of live blocks is compared after each failing call, which shows whether a block
  // made on the way has leaked.
  std::size_t blocks = platform::win::GlobalBlockCount();
  EXPECT_EQ(file_data_of(path), 0u);
  EXPECT_EQ(platform::win::GlobalBlockCount(), blocks);
  expect_error(871, 877, 49);
  EXPECT_NE(c32GetDLLErrInfo()->text.find("Not a JPEG file"), std::string::npos);

  // An empty file must end in the same recorded error as one with the wrong signature.
  write_file(path, {});
  c32ResetDLLErrInfo();
  EXPECT_EQ(file_data_of(path), 0u);
  expect_error(871, 877, 49);

  // A readable header of an unknown colour space: the block already made is freed again.
  JpegShape two;
  two.components = 2;
  two.jfif = false;
  write_file(path, make_jpeg(two));
  EXPECT_EQ(file_data_of(path), 0u);
  EXPECT_EQ(platform::win::GlobalBlockCount(), blocks);
}

TEST(JpegfioFailures, ReadAndWriteFailures) {
  JpegShape shape;
  auto path = kx::testing::output_path("in.jpg");
  write_file(path, make_jpeg(shape));

  HostRead at_size;
  at_size.request.target_flag = 1;
  // A requested size with a zero side is refused before any image is delivered, and the record
  // carries numbers only, no text.
  at_size.request.target_width = 0;
  at_size.request.target_height = 10;
  c32ResetDLLErrInfo();
  EXPECT_EQ(run_read(path, at_size), 0);
  expect_error(3200, 871, 287);
  EXPECT_FALSE(c32GetDLLErrInfo()->has_text);

  // Blocks and requests the host never made.
  auto read = bind<fio::FileReadFn>(fio::kOrdFileRead);
  OpenFile f(path, O_RDONLY);
  fio::Handle32 data = file_data_of(path);
  fio::FioReadRequest request{};
  // The request lives on the stack and is only registered, not copied into a block, so its handle
  // has to be released before the function ends.
  fio::Handle32 rh = platform::core::handle_register(&request, platform::core::HandleKind::HostRecord);
  // First the data handle is bad and the request good, then the other way round, so each check is
  // reached by itself.
  EXPECT_EQ(read(f.fd(), 0, 0xDEAD, rh, nullptr, 0), 0);
  EXPECT_EQ(read(f.fd(), 0, data, 0xBEEF, nullptr, 0), 0);
  // A valid handle is not enough: 100 bytes cannot hold the file record, whose block measures 736
  // bytes in the layout test.
  fio::Handle32 small = platform::win::GlobalAlloc(platform::win::GHND, 100);
  auto write = bind<fio::FileWriteFn>(fio::kOrdFileWrite);
  EXPECT_EQ(write(f.fd(), small, 0, nullptr), 0);
  platform::win::GlobalFree(small);
  platform::core::handle_release(rh);
  platform::win::GlobalFree(data);

  // Unknown image types are refused; a short write is a library error.
  HostWrite host;
  // Three bytes for each of 16 pixels give a stride of 48, and 16 rows make 768 bytes.
  host.stride = 16 * 3;
  host.pixels.assign(host.stride * 16, 0x80);
  EXPECT_EQ(run_write(kx::testing::output_path("indexed.jpg"), fio::kTypeIndexed8, 16, 16, host), 0);
  c32ResetDLLErrInfo();
  // On Linux /dev/full can be opened, but writes to it fail for lack of space, which forces the
  // error during output and not on opening.
  EXPECT_EQ(run_write("/dev/full", fio::kTypeRgb24, 16, 16, host), 0);
  expect_error(871, 877, 49);
  // A width of zero is refused even though the pixel buffer and the type are valid.
  EXPECT_EQ(run_write(kx::testing::output_path("empty.jpg"), fio::kTypeRgb24, 0, 16, host), 0);
}

// Window handle 0 becomes a null parent. Without a display the save dialog reports -1, to be told
// from Cancel, and the information dialog 0.
TEST(JpegfioFailures, DialogsWithoutADisplay) {
  fio::Handle32 data = platform::win::GlobalAlloc(platform::win::GHND, sizeof(fio::FioFileData));
  EXPECT_EQ(bind<fio::ShowDlgSaveOptionFn>(fio::kOrdShowDlgSaveOption)(0, 0, data, 0, 0), -1);
  EXPECT_EQ(bind<fio::ShowDlgFileDataFn>(fio::kOrdShowDlgFileData)(0, 0, 0, 0, data, 0), 0);
  // An unknown data handle gives the same 0 as the missing display.
  EXPECT_EQ(bind<fio::ShowDlgFileDataFn>(fio::kOrdShowDlgFileData)(0, 0, 0, 0, 0xDEAD, 0), 0);
  platform::win::GlobalFree(data);
}

// The callbacks belong to the host and may throw. The exception must stop inside the plug-in and
// turn into an ordinary result.
TEST(JpegfioFailures, NoExceptionLeavesTheReadOrTheWrite) {
  JpegShape shape;
  auto path = kx::testing::output_path("in.jpg");
  write_file(path, make_jpeg(shape));
  HostRead host;
  host.bytes_per_row = 0;
  int calls = 0;
  host.answer = [&](const ReadCall&) -> std::int32_t {
    // The first two calls answer 7 and the third throws, so 7 is the last result that the read has
    // seen.
    if (++calls == 3) throw std::runtime_error("host failure");
    return 7;
  };
  EXPECT_EQ(run_read(path, host), 7);  // the last callback's result before the exception

  HostWrite w;
  w.stride = 16 * 3;
  w.pixels.assign(w.stride * 16, 0x40);
  // The write has no earlier answer to hand on: an exception at row 4 gives 0, its failure value,
  // although the rows before it were accepted with 1.
  w.cancel_at = [](std::int32_t row) -> std::int32_t {
    if (row == 4) throw std::runtime_error("host failure");
    return 1;
  };
  EXPECT_EQ(run_write(kx::testing::output_path("out.jpg"), fio::kTypeRgb24, 16, 16, w), 0);
}

}  // namespace
}  // namespace jpegfio::testing
