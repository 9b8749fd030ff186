// Records, codes and handles of the Video for Windows stand-in: the AVIFile operations (avifile.h) and the
// compression manager's compressor choice (compressor_choice.h). Shaped after the services the system's
// AVI writer calls, so each of its steps maps onto one call here.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win/win_types.h"

namespace platform::vfw {

using FOURCC = DWORD;
using ULONG = std::uint32_t;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return FOURCC(std::uint8_t(a)) | FOURCC(std::uint8_t(b)) << 8 | FOURCC(std::uint8_t(c)) << 16 |
         FOURCC(std::uint8_t(d)) << 24;
}
constexpr FOURCC streamtypeVIDEO = mmioFOURCC('v', 'i', 'd', 's');
constexpr FOURCC ICTYPE_VIDEO = mmioFOURCC('v', 'i', 'd', 'c');
constexpr FOURCC kHandlerDib = mmioFOURCC('D', 'I', 'B', ' ');

// AVIFile results.
constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = HRESULT(0x80044065);
constexpr HRESULT AVIERR_BADFORMAT = HRESULT(0x80044066);
constexpr HRESULT AVIERR_MEMORY = HRESULT(0x80044067);
constexpr HRESULT AVIERR_INTERNAL = HRESULT(0x80044068);
constexpr HRESULT AVIERR_BADFLAGS = HRESULT(0x80044069);
constexpr HRESULT AVIERR_BADPARAM = HRESULT(0x8004406A);
constexpr HRESULT AVIERR_BADSIZE = HRESULT(0x8004406B);
constexpr HRESULT AVIERR_FILEWRITE = HRESULT(0x8004406E);
constexpr HRESULT AVIERR_FILEOPEN = HRESULT(0x80044070);
constexpr HRESULT AVIERR_COMPRESSOR = HRESULT(0x80044073);
constexpr HRESULT AVIERR_NOCOMPRESSOR = HRESULT(0x80044075);
constexpr HRESULT AVIERR_ERROR = HRESULT(0x800440C7);

// Open modes.
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_CREATE = 0x1000;

// Sample flags.
constexpr DWORD AVIIF_KEYFRAME = 0x10;

// Compression option flags.
constexpr DWORD AVICOMPRESSF_INTERLEAVE = 0x01;
constexpr DWORD AVICOMPRESSF_DATARATE = 0x02;
constexpr DWORD AVICOMPRESSF_KEYFRAMES = 0x04;
constexpr DWORD AVICOMPRESSF_VALID = 0x08;
// Ours: every frame's coded form comes back from the call that codes it (no frame-threading delay).
constexpr DWORD AVICOMPRESSF_FRAME_BY_FRAME = 0x10000;

// Compressor-dialog flags and the choice's flags.
constexpr UINT ICMF_CHOOSE_KEYFRAME = 0x0001;
constexpr UINT ICMF_CHOOSE_DATARATE = 0x0002;
constexpr UINT ICMF_CHOOSE_PREVIEW = 0x0004;
constexpr DWORD ICMF_COMPVARS_VALID = 0x0001;
constexpr LONG ICQUALITY_DEFAULT = -1;
constexpr LONG ICQUALITY_HIGH = 10000;
// A compressor's quality runs from 0 to ICQUALITY_HIGH; the dialogs and option sets show it in percent.
constexpr DWORD quality_from_percent(int percent) { return static_cast<DWORD>(percent) * 100; }
constexpr int percent_of_quality(DWORD quality) { return static_cast<int>(quality / 100); }

struct AVISTREAMINFO {
  FOURCC fccType = 0;
  FOURCC fccHandler = 0;
  DWORD dwFlags = 0;
  DWORD dwCaps = 0;
  WORD wPriority = 0;
  WORD wLanguage = 0;
  DWORD dwScale = 0;
  DWORD dwRate = 0;
  DWORD dwStart = 0;
  DWORD dwLength = 0;
  DWORD dwInitialFrames = 0;
  DWORD dwSuggestedBufferSize = 0;
  DWORD dwQuality = 0;
  DWORD dwSampleSize = 0;
  RECT rcFrame{};
  DWORD dwEditCount = 0;
  DWORD dwFormatChangeCount = 0;
  std::array<char, 64> szName{};
};

struct AVICOMPRESSOPTIONS {
  FOURCC fccType = 0;
  FOURCC fccHandler = 0;
  DWORD dwKeyFrameEvery = 0;
  DWORD dwQuality = 0;
  DWORD dwBytesPerSecond = 0;
  DWORD dwFlags = 0;
  const void* lpFormat = nullptr;
  DWORD cbFormat = 0;
  const void* lpParms = nullptr;  // the codec's state from the choice
  DWORD cbParms = 0;
  DWORD dwInterleaveEvery = 0;
};

// The compressor choice. cbSize is 64, the record's size on the platform; lpState is owned by the choice
// and freed by ICCompressorFree.
struct COMPVARS {
  LONG cbSize = 64;
  DWORD dwFlags = 0;
  DWORD hic = 0;  // the chosen compressor's id in our list (0: none)
  FOURCC fccType = 0;
  FOURCC fccHandler = 0;
  LONG lFrame = 0;
  LONG lKey = 0;       // key frame every lKey frames (0: none chosen)
  LONG lDataRate = 0;  // kilobytes per second (0: none chosen)
  LONG lQ = ICQUALITY_DEFAULT;
  LONG lKeyCount = 0;
  void* lpState = nullptr;
  LONG cbState = 0;
};

struct AviFileObject;
struct AviStreamObject;
using PAVIFILE = AviFileObject*;
using PAVISTREAM = AviStreamObject*;

}  // namespace platform::vfw
