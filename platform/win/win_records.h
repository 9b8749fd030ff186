// Records that cross file, clipboard and library boundaries, with their stored little-endian codecs.
// encode_* appends exactly the record's stored size; decode_* returns false on a short buffer.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

constexpr WORD kBitmapFileType = 0x4D42;  // "BM"

struct BITMAPFILEHEADER {  // 14 bytes stored
  WORD bfType = kBitmapFileType;
  DWORD bfSize = 0;
  WORD bfReserved1 = 0;
  WORD bfReserved2 = 0;
  DWORD bfOffBits = 0;
};
constexpr std::size_t kBitmapFileHeaderSize = 14;

struct BITMAPINFOHEADER {  // 40 bytes stored
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
constexpr std::size_t kBitmapInfoHeaderSize = 40;

struct RGBQUAD {  // 4 bytes stored: blue, green, red, reserved
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

struct PALETTEENTRY {  // 4 bytes stored: red, green, blue, flags
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};

constexpr std::size_t kLfFaceSize = 32;
struct LOGFONTA {  // 60 bytes stored
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  std::array<char, kLfFaceSize> lfFaceName{};
};
constexpr std::size_t kLogFontSize = 60;

struct WAVEFORMATEX {  // 18 bytes stored
  WORD wFormatTag = 1;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  WORD cbSize = 0;
};
constexpr std::size_t kWaveFormatExSize = 18;

namespace platform::win {

// Whether a LOGFONT (and a stored title, whose face field has the same size) holds a face name whole.
constexpr bool face_name_fits(std::string_view name) { return !name.empty() && name.size() < kLfFaceSize; }

void encode(std::vector<std::uint8_t>& out, const BITMAPFILEHEADER& h);
void encode(std::vector<std::uint8_t>& out, const BITMAPINFOHEADER& h);
void encode(std::vector<std::uint8_t>& out, const LOGFONTA& f);
void encode(std::vector<std::uint8_t>& out, const WAVEFORMATEX& w);
bool decode(std::span<const std::uint8_t> in, BITMAPFILEHEADER& h);
bool decode(std::span<const std::uint8_t> in, BITMAPINFOHEADER& h);
bool decode(std::span<const std::uint8_t> in, LOGFONTA& f);
bool decode(std::span<const std::uint8_t> in, WAVEFORMATEX& w);
// The file header a BMP file starts with: false on a short buffer or a file of another type.
bool decode_bitmap_file_header(std::span<const std::uint8_t> in, BITMAPFILEHEADER& h);

// The PCM format of `channels` channels of `bits` bits (rounded up to whole bytes) at `rate` samples a second.
WAVEFORMATEX pcm_wave_format(int channels, int rate, int bits);

// Row stride of a DIB: width * bits rounded up to 32 bits, in 64-bit arithmetic (0 for negative inputs).
std::uint64_t dib_stride(std::int64_t width, int bits_per_pixel);

}  // namespace platform::win
