// ReadVideoBegin(Ex), ReadVideo, ReadCompVideo, QueryCodecCap and ReadVideoEnd of the AVI plug-in.
#include <cstring>

#include "common/packed_dib.h"
#include "platform/core/byte_codec.h"
#include "platform/core/handle_table.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/avi_reading.h"
#include "plugins/aviplug/aviplug_state.h"

namespace aviplug {

using namespace platform::win;
using platform::vfw::AviReadStatus;

namespace {

// Reads the video of an AVI file for the host through a handle: as decoded packed DIBs, as samples
// in their stored form, or as key frames unpacked into the caller's buffer. read_video_begin opens
// the file, picks its first video stream and hands out the handle, which read_video_end has to
// close. The handle remembers the last sample handed out as stored, because a difference frame may
// go out that way only straight after its predecessor; read_video clears that memory. DIB pointers
// lead into the handle's own buffers, so a later read may overwrite them. The reading calls return
// 1 or a reported failure code.
constexpr std::int32_t kNoSampleRead = std::int32_t(0x87654321u);

// The getter is opened on `reader` of the same object, so both live and die together, and the
// object stays at one heap address until read_video_end deletes it.
struct VideoHandle {
  platform::vfw::AviRiffReader reader;
  int stream = -1;
  FrameGetter getter;
  // kNoSampleRead is negative, so `last_sample + 1` matches no valid sample number while nothing
  // has been read.
  std::int32_t last_sample = kNoSampleRead;
  std::vector<std::uint8_t> sample_dib;  // stream format, then sample data
  // kvReadVideoToBuffer: the decompressor located on its first call, and whether one was looked for.
  std::unique_ptr<platform::vfw::VideoDecoder> decompressor;
  bool located = false;
  bool field_switch = false;  // this handle switched the field operation on
  std::vector<std::uint8_t> pixels;
};

// The cast relies on the caller passing a handle that came from read_video_begin; callers test the
// result for nullptr.
VideoHandle* video_of(vio::KvReadHandle h) {
  return static_cast<VideoHandle*>(platform::core::handle_lookup(h, platform::core::HandleKind::Other));
}

}  // namespace

std::int32_t read_video_begin(vio::KvFileInfo* info, vio::KvReadHandle* handle_out, const BITMAPINFOHEADER* want) {
  if (handle_out) *handle_out = 0;
  if (info == nullptr || handle_out == nullptr) return report(kErrMemory, kModuleRead, 103);
  auto v = std::make_unique<VideoHandle>();
  if (v->reader.open(file_name_of(*info)) != AviReadStatus::Ok) return report(kErrOpen, kModuleRead, 101);
  v->stream = first_stream(v->reader.contents(), platform::vfw::streamtypeVIDEO);
  if (v->stream < 0) return report(kErrOpen, kModuleRead, 101);
  bool open = false;
  if (want != nullptr && !hardware_disabled_2()) {
    std::uint32_t f = info->video_fourcc;
    bool hw = false;
    for (std::uint32_t h : hardware_codecs()) hw = hw || same_fourcc(h, f);
    if (hw && want->biWidth == info->width && std::abs(want->biHeight) == info->height) {
      // Tries the asked depth first, then one alternative: 24 bits falls back to 16, and another
      // depth, such as 16, to 24. The second try uses a fresh getter, so nothing of the failed
      // open is carried over.
      open = v->getter.open(v->reader, v->stream, want->biBitCount);
      if (!open) {
        FrameGetter other;
        open = other.open(v->reader, v->stream, want->biBitCount == 24 ? 16 : 24);
        if (open) v->getter = std::move(other);
      }
    }
  }
  // Depth 0 leaves the choice to the stream. This serves hosts that asked for no format as well as
  // those whose wish could not be met.
  if (!open && !v->getter.open(v->reader, v->stream, 0)) return report(kErrCodec, kModuleRead, 102);
  const auto& s = v->reader.contents().streams[std::size_t(v->stream)];
  v->sample_dib = s.format;
  // Registered while the unique_ptr still owns the object, so a failed registration frees it on
  // return; after release() it is read_video_end that deletes it.
  vio::KvReadHandle h = platform::core::handle_register(v.get(), platform::core::HandleKind::Other);
  if (h == 0) return report(kErrMemory, kModuleRead, 103);
  v.release();
  *handle_out = h;
  return 1;
}

std::int32_t read_video(vio::KvFileInfo*, std::int32_t frame, const std::uint8_t** dib_out, vio::KvReadHandle handle) {
  if (dib_out) *dib_out = nullptr;
  VideoHandle* v = video_of(handle);
  if (v == nullptr || dib_out == nullptr) return report(kErrReadData, kModuleRead, 201);
  // A decoded frame breaks the run of stored samples: the next difference frame must not pass for
  // a continuation in read_comp_video.
  v->last_sample = kNoSampleRead;
  const std::uint8_t* dib = nullptr;
  const std::int32_t got = within_memory(203, [&] {
    dib = v->getter.get(frame);
    return 1;
  });
  if (got != 1) {
    v->getter.restart();
    return got;
  }
  if (dib == nullptr) return report(kErrReadData, kModuleRead, 201);
  // The getter's DIB must hold header, colour table and image.
  common::PackedDib d;
  if (!common::parse_packed_dib(std::span<const std::uint8_t>(dib, v->getter.dib_size()), d))
    return report(kErrReadData, kModuleRead, 202);
  *dib_out = dib;
  return 1;
}

namespace {

// Hands out sample n as stored where the host can follow it, and otherwise the whole frame from
// read_video. With key frames 0 and 10, no limit and `force` 0, reading 0, 1, 5, 6, 10 gives 0 and
// 1 as stored, 5 decoded, 6 decoded too because reading 5 cleared last_sample, and 10 as stored
// again.
std::int32_t read_comp_video_within(vio::KvFileInfo* info, std::int32_t n, const std::uint8_t** dib_out,
                                    std::int32_t force, std::int32_t* key_out, std::int32_t limit,
                                    vio::KvReadHandle handle) {
  VideoHandle* v = video_of(handle);
  if (v == nullptr || dib_out == nullptr || key_out == nullptr) return report(kErrReadData, kModuleRead, 301);
  const auto& s = v->reader.contents().streams[std::size_t(v->stream)];
  if (n < 0 || std::size_t(n) >= s.samples.size()) return report(kErrReadData, kModuleRead, 301);
  std::uint32_t size = s.samples[std::size_t(n)].size;
  // A decoded frame needs no earlier one, so it is reported as a key frame; on failure *key_out
  // stays as it was.
  auto decoded = [&]() {
    std::int32_t r = read_video(info, n, dib_out, handle);
    if (r == 1) *key_out = 1;
    return r;
  };
  // A limit of 0 means none. With a limit of 1000, a sample of 1200 bytes goes out decoded.
  if (limit != 0 && std::uint32_t(limit) < size) return decoded();
  std::int32_t k = key_at_or_before(s, n);
  if (k < 0) return decoded();
  if (n != k && size == 0) n = k;
  if (n != k && (force != 0 || n != v->last_sample + 1)) return decoded();
  std::vector<std::uint8_t> data;
  if (!read_sample(v->reader, v->stream, n, data)) return report(kErrReadData, kModuleRead, 302);
  std::size_t head = s.format.size();
  // The stream format that read_video_begin put at the front survives the resize; the sample is
  // copied in behind it.
  v->sample_dib.resize(head + data.size());
  if (!data.empty()) std::memcpy(v->sample_dib.data() + head, data.data(), data.size());
  // Offset 20 is biSizeImage, which has to follow the size of each sample.
  if (head >= 40) platform::core::store_le32(v->sample_dib.data() + 20, std::uint32_t(data.size()));
  v->last_sample = n;
  *dib_out = v->sample_dib.data();
  *key_out = n == k ? 1 : 0;
  return 1;
}

}  // namespace

std::int32_t read_comp_video(vio::KvFileInfo* info, std::int32_t n, const std::uint8_t** dib_out, std::int32_t force,
                             std::int32_t* key_out, std::int32_t limit, vio::KvReadHandle handle) {
  return within_memory(303, [&] { return read_comp_video_within(info, n, dib_out, force, key_out, limit, handle); });
}

std::int32_t query_codec_cap(vio::KvFileInfo* info, const BITMAPINFOHEADER*, const BITMAPINFOHEADER* out,
                             vio::KvReadHandle handle, std::int32_t query) {
  if (info == nullptr) return 0;
  if (query == 1) {
    // Our decompressors deliver 24-bit frames of the stream's size.
    if (out == nullptr || info->video_compression == 0) return 0;
    return platform::vfw::ICDecompressorExists(info->video_fourcc) && out->biBitCount == 24 &&
                   out->biWidth == info->width && std::abs(out->biHeight) == info->height
               ? 1
               : 0;
  }
  if (query == 2) {
    const std::uint8_t* dib = nullptr;
    std::int32_t key = 0;
    // This is a real read, so it also moves the handle's last_sample.
    if (read_comp_video(info, 1, &dib, 0, &key, 0x0FFFFFFF, handle) != 1 || dib == nullptr) return 0;
    // Offset 16 is biCompression: it is non-zero when sample 1 of a compressed stream came back as
    // stored, as it does when it is a key frame.
    return platform::core::load_le32(dib + 16) != 0 ? 1 : 0;
  }
  return 0;
}

namespace {

std::int32_t read_video_to_buffer_within(std::int32_t n, vio::KvReadHandle handle, const BITMAPINFOHEADER* const* want,
                                         std::uint8_t* buffer) {
  VideoHandle* v = video_of(handle);
  if (v == nullptr || want == nullptr || *want == nullptr || buffer == nullptr)
    return report(kErrCodec, kModuleRead, 801);
  const auto& s = v->reader.contents().streams[std::size_t(v->stream)];
  BITMAPINFOHEADER in;
  if (!platform::win::decode(s.format, in)) return report(kErrCodec, kModuleRead, 801);
  const BITMAPINFOHEADER& out = **want;
  // Widened to 64 bits before the sign is turned, since the most negative 32-bit height has no
  // positive counterpart.
  std::uint64_t rows = std::uint64_t(in.biHeight < 0 ? -std::int64_t(in.biHeight) : in.biHeight);
  // Decompressors of this port deliver the stream's size at 24 bits; uncompressed video only as stored.
  bool same_size = out.biWidth == in.biWidth && std::uint64_t(std::abs(std::int64_t(out.biHeight))) == rows;
  if (!v->located) {
    // Set before the attempt, so a decompressor that could not be opened is not looked for again;
    // later calls fail at the check after this block.
    v->located = true;
    if (in.biCompression != BI_RGB) {
      bool field_codec = is_field_codec(s.info.fccHandler) || is_field_codec(in.biCompression);
      // Switched on before the decompressor is opened and off again if none opens; otherwise
      // field_switch leaves the switching off to read_video_end.
      if (field_codec) field_operation_on();
      if (same_size && out.biBitCount == 24 && out.biCompression == BI_RGB)
        v->decompressor = platform::vfw::ICOpenDecompressor(s.format, s.info.fccHandler);
      if (!v->decompressor) {
        if (field_codec) field_operation_off();
        return report(kErrCodec, kModuleRead, 801);
      }
      v->field_switch = field_codec;
    }
  }
  if (in.biCompression != BI_RGB && !v->decompressor) return report(kErrCodec, kModuleRead, 801);
  if (in.biCompression == BI_RGB && (!same_size || out.biBitCount != in.biBitCount || out.biCompression != BI_RGB))
    return report(kErrCodec, kModuleRead, 802);
  // The sample is decoded without any before it, so a frame that is not marked as a key frame is
  // refused.
  if (n < 0 || std::size_t(n) >= s.samples.size() || !s.samples[std::size_t(n)].key)
    return report(kErrReadData, kModuleRead, 803);
  std::vector<std::uint8_t> data;
  if (!read_sample(v->reader, v->stream, n, data)) return report(kErrReadData, kModuleRead, 803);
  std::uint64_t image = common::dib_image_bytes(out);
  if (in.biCompression == BI_RGB) {
    // Longer data is cut to the image size that `out` describes; with shorter data the copy would
    // read past its end.
    if (data.size() < image) return report(kErrDecompress, kModuleRead, 805);
    std::memcpy(buffer, data.data(), image);
    return 1;
  }
  if (!v->decompressor->decode_key(data, v->pixels) || v->pixels.size() < image)
    return report(kErrDecompress, kModuleRead, 805);
  std::memcpy(buffer, v->pixels.data(), image);
  return 1;
}

}  // namespace

std::int32_t read_video_to_buffer(vio::KvFileInfo*, std::int32_t n, vio::KvReadHandle handle,
                                  const BITMAPINFOHEADER* const* want, std::uint8_t* buffer) {
  return within_memory(806, [&] { return read_video_to_buffer_within(n, handle, want, buffer); });
}

// Takes the handle out of the table before deleting the object, so no lookup can reach freed
// memory. An unknown handle is not an error.
std::int32_t read_video_end(vio::KvFileInfo*, vio::KvReadHandle handle) {
  VideoHandle* v = video_of(handle);
  if (v != nullptr) {
    if (v->field_switch) field_operation_off();
    platform::core::handle_release(handle);
    delete v;
  }
  return 1;
}

}  // namespace aviplug
