// ReadFieldBegin, ReadField and ReadFieldEnd of the AVI plug-in: one field of interlaced video, decompressed
// from a key frame into the caller's buffer. The wanted header's biXPelsPerMeter selects the field, as the
// decompressors of capture cards read it from biYPelsPerMeter: 1 the first (top) field, 2 the second; any
// other value the whole frame. A field is half the frame's rows (the wanted height); lines alternate.
#include <cstring>

#include "common/packed_dib.h"
#include "platform/core/handle_table.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/avi_reading.h"
#include "plugins/aviplug/aviplug_state.h"

namespace aviplug {

using platform::vfw::AviReadStatus;

namespace {

// What one open field reader keeps between begin and end. The reader, stream and decompressor are
// set up once; sample and picture are scratch buffers that each read overwrites, so reads on one
// handle must not overlap.
struct FieldHandle {
  platform::vfw::AviRiffReader reader;
  int stream = -1;
  BITMAPINFOHEADER format{};                                  // the stream's
  std::unique_ptr<platform::vfw::VideoDecoder> decompressor;  // none for uncompressed video
  std::vector<std::uint8_t> sample, picture;
  BITMAPINFOHEADER out24{};  // 24 bits, the file's width and height
};

FieldHandle* field_of(vio::KvReadHandle h) {
  return static_cast<FieldHandle*>(platform::core::handle_lookup(h, platform::core::HandleKind::Other));
}

}  // namespace

std::int32_t read_field_begin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out) {
  // Cleared first, so that every failure below leaves the caller with handle 0.
  if (handle_out) *handle_out = 0;
  if (info == nullptr || handle_out == nullptr) return report(kErrMemory, kModuleRead, 601);
  auto f = std::make_unique<FieldHandle>();
  if (f->reader.open(file_name_of(*info)) != AviReadStatus::Ok) return report(kErrOpen, kModuleRead, 602);
  f->stream = first_stream(f->reader.contents(), platform::vfw::streamtypeVIDEO);
  if (f->stream < 0) return report(kErrOpen, kModuleRead, 602);
  const auto& s = f->reader.contents().streams[std::size_t(f->stream)];
  // A negative height means rows stored top-down and is accepted. The limits also keep the
  // negation below from overflowing and the image size within a DWORD: 16384 x 16384 at 24 bits is
  // 805306368 bytes.
  if (!platform::win::decode(s.format, f->format) || f->format.biWidth <= 0 || f->format.biWidth > 16384 ||
      f->format.biHeight == 0 || f->format.biHeight > 16384 || f->format.biHeight < -16384)
    return report(kErrCodec, kModuleRead, 603);
  f->out24 = common::header_24(f->format);
  // The height is made positive here because pictures are handled bottom-up; the sign stays in
  // format, where the read looks for it.
  f->out24.biHeight = f->format.biHeight < 0 ? -f->format.biHeight : f->format.biHeight;
  f->out24.biSizeImage = DWORD(common::dib_image_bytes(f->out24));
  // Uncompressed rows are copied without conversion, so only 24-bit ones fit the output.
  if (f->format.biCompression == BI_RGB) {
    if (f->format.biBitCount != 24) return report(kErrCodec, kModuleRead, 604);
  } else {
    f->decompressor = platform::vfw::ICOpenDecompressor(s.format, s.info.fccHandler);
    if (!f->decompressor) return report(kErrCodec, kModuleRead, 605);
  }
  // The unique_ptr still owns the object here, so a failed registration frees it; after release()
  // it lives until read_field_end.
  vio::KvReadHandle h = platform::core::handle_register(f.get(), platform::core::HandleKind::Other);
  if (h == 0) return report(kErrMemory, kModuleRead, 606);
  f.release();
  *handle_out = h;
  return 1;
}

namespace {

std::int32_t read_field_within(std::int32_t n, const BITMAPINFOHEADER* want, std::uint8_t* buffer,
                               vio::KvReadHandle handle) {
  FieldHandle* f = field_of(handle);
  if (f == nullptr || want == nullptr || buffer == nullptr) return report(kErrReadData, kModuleRead, 701);
  const auto& s = f->reader.contents().streams[std::size_t(f->stream)];
  // Only key frames are taken, since each sample is decoded alone, without the frames before it.
  if (n < 0 || std::size_t(n) >= s.samples.size() || !s.samples[std::size_t(n)].key)
    return report(kErrReadData, kModuleRead, 701);
  if (!read_sample(f->reader, f->stream, n, f->sample) || f->sample.empty())
    return report(kErrReadData, kModuleRead, 702);
  const std::int32_t rows = f->out24.biHeight;
  const std::int32_t want_rows = want->biHeight < 0 ? -want->biHeight : want->biHeight;
  const std::int32_t field = want->biXPelsPerMeter;
  bool one_field = field == 1 || field == 2;
  // With 480 rows a field must be asked with height 240, of either sign. With 481 rows it is also
  // 240, and the last line belongs to neither field. A one-row picture has no field and is
  // refused.
  if (want->biBitCount != 24 || want->biCompression != BI_RGB || want->biWidth != f->out24.biWidth ||
      want_rows != (one_field ? rows / 2 : rows) || want_rows == 0)
    return report(kErrDecompress, kModuleRead, 703);
  // The buffer's size is not passed in: the caller must provide want_rows times this padded row
  // length.
  const std::size_t stride = std::size_t(platform::win::dib_stride(f->out24.biWidth, 24));
  if (f->decompressor) {
    // The size is checked because the row copies below rely on a full picture.
    if (!f->decompressor->decode_key(f->sample, f->picture) || f->picture.size() < stride * std::size_t(rows))
      return report(kErrDecompress, kModuleRead, 704);
  } else {
    if (f->sample.size() < stride * std::size_t(rows)) return report(kErrDecompress, kModuleRead, 704);
    f->picture.assign(f->sample.begin(), f->sample.begin() + std::ptrdiff_t(stride * std::size_t(rows)));
    // Top-down files are flipped so that the loop below can treat both kinds as bottom-up.
    if (f->format.biHeight < 0) turn_rows_over(f->picture.data(), stride, std::size_t(rows));
  }
  // Rows are bottom-up in both: top-down line y of the frame is row rows - 1 - y.
  for (std::int32_t i = 0; i < want_rows; ++i) {
    std::int32_t line = one_field ? 2 * i + (field - 1) : i;
    std::memcpy(buffer + std::size_t(want_rows - 1 - i) * stride,
                f->picture.data() + std::size_t(rows - 1 - line) * stride, stride);
  }
  return 1;
}

}  // namespace

std::int32_t read_field(vio::KvFileInfo*, std::int32_t n, const BITMAPINFOHEADER* want, std::uint8_t* buffer,
                        vio::KvReadHandle handle) {
  return within_memory(705, [&] { return read_field_within(n, want, buffer, handle); });
}

std::int32_t read_field_end(vio::KvFileInfo*, vio::KvReadHandle handle) {
  FieldHandle* f = field_of(handle);
  if (f != nullptr) {
    // Released before the delete, so the handle never leads to a freed object. A handle that is
    // not found is ignored and still gives 1.
    platform::core::handle_release(handle);
    delete f;
  }
  return 1;
}

}  // namespace aviplug
