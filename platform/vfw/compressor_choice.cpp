/*
 * Holds the fixed table of compressors and turns an entry into a COMPVARS choice. Picking fills in
 * the table's defaults, configuring then overrides them within limits, and freeing releases the
 * state and clears the valid flag. Whether a compressor suits a format is found by trying to
 * create its encoder.
 */
#include "platform/vfw/compressor_choice.h"

#include "platform/vfw/video_encoder.h"

namespace platform::vfw {

const std::vector<CompressorInfo>& ICCompressorList() {
  // Built once on first use and not changed afterwards, so pointers into it stay good. Entries
  // with VIDCF_QUALITY start at 7500, the others at ICQUALITY_DEFAULT.
  static const std::vector<CompressorInfo> list = {
      {1, kHandlerDib, "DIB", "Full Frames (Uncompressed)", 0, ICQUALITY_DEFAULT, 0},
      {2, mmioFOURCC('M', 'J', 'P', 'G'), "MJPG", "Motion JPEG", VIDCF_QUALITY | VIDCF_CRUNCH, 7500, 1},
      {3, mmioFOURCC('c', 'v', 'i', 'd'), "cvid", "Cinepak Codec", VIDCF_TEMPORAL, ICQUALITY_DEFAULT, 15},
      {4, mmioFOURCC('M', 'S', 'V', 'C'), "MSVC", "Microsoft Video 1", VIDCF_TEMPORAL, ICQUALITY_DEFAULT, 15},
      {5, mmioFOURCC('Z', 'M', 'B', 'V'), "ZMBV", "Zip Motion Blocks Video", VIDCF_TEMPORAL, ICQUALITY_DEFAULT, 300},
      {6, mmioFOURCC('H', 'F', 'Y', 'U'), "HFYU", "Huffyuv (lossless)", 0, ICQUALITY_DEFAULT, 1},
      {7, mmioFOURCC('F', 'M', 'P', '4'), "FMP4", "MPEG-4 Visual", VIDCF_QUALITY | VIDCF_CRUNCH | VIDCF_TEMPORAL, 7500,
       12},
  };
  return list;
}

const CompressorInfo* ICCompressorFind(FOURCC fcc) {
  // The comparison is exact, case included: 'cvid' is found, 'CVID' is not.
  for (const auto& c : ICCompressorList())
    if (c.fccHandler == fcc) return &c;
  return nullptr;
}

std::vector<CompressorInfo> ICCompressorsFor(const BITMAPINFOHEADER& input) {
  std::vector<CompressorInfo> out;
  for (const auto& c : ICCompressorList()) {
    AVICOMPRESSOPTIONS o;
    o.fccType = ICTYPE_VIDEO;
    o.fccHandler = c.fccHandler;
    std::unique_ptr<VideoEncoder> encoder;
    // The encoder serves as a probe at 30 frames per second and is destroyed before the next entry
    // is tried.
    if (CreateVideoEncoder(o, input, 30, 1, encoder) == AVIERR_OK) out.push_back(c);
  }
  return out;
}

BOOL ICCompressorPick(COMPVARS* choice, FOURCC fcc) {
  const CompressorInfo* c = ICCompressorFind(fcc);
  if (choice == nullptr || c == nullptr) return kFalse;
  // Comes after the checks, so an unknown handler leaves the earlier choice intact. It deletes
  // lpState, which must therefore be null or owned by the choice.
  ICCompressorFree(choice);
  choice->cbSize = 64;
  choice->dwFlags = ICMF_COMPVARS_VALID;
  choice->hic = c->id;
  choice->fccType = ICTYPE_VIDEO;
  choice->fccHandler = c->fccHandler;
  choice->lQ = c->defaultQuality;
  choice->lKey = c->defaultKeyRate;
  choice->lDataRate = 0;
  return kTrue;
}

void ICCompressorConfigure(COMPVARS* choice, LONG quality, LONG key_rate, LONG data_rate_kb) {
  if (choice == nullptr) return;
  // The default marker passes unclamped because it is no level; a quality of 12000 becomes 10000.
  choice->lQ = quality == ICQUALITY_DEFAULT ? quality : std::max<LONG>(0, std::min<LONG>(quality, ICQUALITY_HIGH));
  choice->lKey = std::max<LONG>(0, key_rate);
  choice->lDataRate = std::max<LONG>(0, data_rate_kb);
}

void ICCompressorFree(COMPVARS* choice) {
  if (choice == nullptr) return;
  // The state must come from new[] of bytes. Clearing the pointer afterwards makes a second call
  // harmless.
  delete[] static_cast<std::uint8_t*>(choice->lpState);
  choice->lpState = nullptr;
  choice->cbState = 0;
  choice->hic = 0;
  choice->dwFlags = 0;
}

}  // namespace platform::vfw
