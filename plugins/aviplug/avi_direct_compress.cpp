// kvDirectCompressVideo of the AVI plug-in: a host's frame compressed as a key frame with the job's
// compressor, one field at a time for capture codecs: field 1 starts the output, each further field is
// appended behind it. The compressor opens on the first call of a job and ends with its option block.
#include <cstring>
#include <memory>

#include "common/packed_dib.h"
#include "platform/core/byte_codec.h"
#include "platform/core/handle_table.h"
#include "platform/vfw/video_encoder.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/aviplug/aviplug_state.h"

namespace aviplug {
namespace {

struct DirectCompressor {
  vio::KvSaveInfo* job = nullptr;
  std::uint32_t fourcc = 0;
  int width = 0, height = 0;
  std::unique_ptr<platform::vfw::VideoEncoder> encoder;
  std::vector<std::uint8_t> output;  // output header, then the compressed fields
  bool field_switch = false;
};

// One save job at a time, as the rest of the plug-in's process-wide state.
DirectCompressor& direct() {
  static DirectCompressor d;
  return d;
}

}  // namespace

void end_direct_compression(vio::KvSaveInfo* job) {
  DirectCompressor& d = direct();
  if (d.job != job || job == nullptr) return;
  if (d.field_switch) field_operation_off();
  d = DirectCompressor{};
}

std::int32_t direct_compress_video(vio::KvSaveInfo* job, const std::uint8_t* dib, const std::uint8_t** out,
                                   std::int32_t frame, std::int32_t field) {
  if (out) *out = nullptr;
  if (job == nullptr || dib == nullptr || out == nullptr) return report(kErrCompressVideo, kModuleCompress, 603);
  BITMAPINFOHEADER h;
  if (!platform::win::decode(std::span<const std::uint8_t>(dib, 40), h) || h.biCompression != BI_RGB ||
      h.biWidth <= 0 || h.biWidth > 16384 || h.biHeight <= 0 || h.biHeight > 16384)
    return report(kErrCompressVideo, kModuleCompress, 603);
  std::uint32_t fourcc = 0;
  std::int32_t quality = 100;
  {
    Locked<KvSaveOptions> o(job->options);
    if (!o || o->combo == 0) return report(kErrCompressVideo, kModuleCompress, 603);
    fourcc = o->fourcc;
    quality = o->quality;
  }
  DirectCompressor& d = direct();
  // Fields come at the frame's height; a new job or size opens the compressor again.
  if (d.job != job || !d.encoder || d.width != h.biWidth || d.height != h.biHeight || !same_fourcc(d.fourcc, fourcc)) {
    end_direct_compression(d.job);
    d.job = job;
    d.fourcc = fourcc;
    d.width = h.biWidth;
    d.height = h.biHeight;
    if (is_field_codec(fourcc)) {
      field_operation_on();
      d.field_switch = true;
    }
    platform::vfw::AVICOMPRESSOPTIONS o;
    o.fccType = platform::vfw::ICTYPE_VIDEO;
    o.fccHandler = fourcc;
    o.dwKeyFrameEvery = 1;
    o.dwQuality = platform::vfw::quality_from_percent(quality);
    o.dwFlags = platform::vfw::AVICOMPRESSF_KEYFRAMES | platform::vfw::AVICOMPRESSF_FRAME_BY_FRAME;
    BITMAPINFOHEADER in = frame_header(h.biWidth, h.biHeight, 24);
    if (platform::vfw::CreateVideoEncoder(o, in, 25000, 1000, d.encoder) != platform::vfw::AVIERR_OK || !d.encoder) {
      end_direct_compression(job);
      return report(kErrCompressVideo, kModuleCompress, 603);
    }
  }
  // The frame as 24-bit rows for the compressor.
  std::uint64_t colours =
      h.biBitCount <= 8 ? (h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 256) : 1u << h.biBitCount) : 0;
  common::PackedDib p;
  if (!common::parse_packed_dib(std::span<const std::uint8_t>(dib, 40 + colours * 4 + common::dib_image_bytes(h)), p))
    return report(kErrCompressVideo, kModuleCompress, 603);
  std::vector<std::uint8_t> rows(common::dib_image_bytes(common::header_24(h)));
  if (h.biBitCount == 24) std::memcpy(rows.data(), p.bits.data(), rows.size());
  else if (!common::dib_to_24(p, rows.data())) return report(kErrCompressVideo, kModuleCompress, 603);
  std::vector<std::uint8_t> coded;
  d.encoder->want_key();
  bool ok = d.encoder->encode(rows.data(), rows.size(), [&](platform::vfw::CodedFrame& c) {
    coded = std::move(c.data);
    return true;
  });
  if (!ok || coded.empty()) return report(kErrCompressVideo, kModuleCompress, 603);
  // The output header: the compressor's format, its vertical resolution field the field number.
  const std::vector<std::uint8_t>& format = d.encoder->output_format();
  if (field <= 1 || d.output.size() < 40) {
    d.output.assign(format.begin(), format.begin() + 40);
    platform::core::store_le32(d.output.data() + 20, 0);
  }
  platform::core::store_le32(d.output.data() + 8, std::uint32_t(h.biHeight));
  platform::core::store_le32(d.output.data() + 28, std::uint32_t(field));
  d.output.insert(d.output.end(), coded.begin(), coded.end());
  platform::core::store_le32(d.output.data() + 20, std::uint32_t(d.output.size() - 40));
  (void)frame;
  *out = d.output.data();
  return 1;
}

}  // namespace aviplug
