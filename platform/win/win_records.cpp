#include "platform/win/win_records.h"

#include "platform/core/byte_codec.h"

namespace platform::win {

using core::ByteReader;
using core::ByteWriter;

void encode(std::vector<std::uint8_t>& out, const BITMAPFILEHEADER& h) {
  ByteWriter w(out);
  w.u16(h.bfType);
  w.u32(h.bfSize);
  w.u16(h.bfReserved1);
  w.u16(h.bfReserved2);
  w.u32(h.bfOffBits);
}

void encode(std::vector<std::uint8_t>& out, const BITMAPINFOHEADER& h) {
  ByteWriter w(out);
  w.u32(h.biSize);
  w.i32(h.biWidth);
  w.i32(h.biHeight);
  w.u16(h.biPlanes);
  w.u16(h.biBitCount);
  w.u32(h.biCompression);
  w.u32(h.biSizeImage);
  w.i32(h.biXPelsPerMeter);
  w.i32(h.biYPelsPerMeter);
  w.u32(h.biClrUsed);
  w.u32(h.biClrImportant);
}

void encode(std::vector<std::uint8_t>& out, const LOGFONTA& f) {
  ByteWriter w(out);
  w.i32(f.lfHeight);
  w.i32(f.lfWidth);
  w.i32(f.lfEscapement);
  w.i32(f.lfOrientation);
  w.i32(f.lfWeight);
  for (BYTE b : {f.lfItalic, f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                 f.lfQuality, f.lfPitchAndFamily})
    w.u8(b);
  for (char c : f.lfFaceName) w.u8(static_cast<std::uint8_t>(c));
}

void encode(std::vector<std::uint8_t>& out, const WAVEFORMATEX& x) {
  ByteWriter w(out);
  w.u16(x.wFormatTag);
  w.u16(x.nChannels);
  w.u32(x.nSamplesPerSec);
  w.u32(x.nAvgBytesPerSec);
  w.u16(x.nBlockAlign);
  w.u16(x.wBitsPerSample);
  w.u16(x.cbSize);
}

bool decode(std::span<const std::uint8_t> in, BITMAPFILEHEADER& h) {
  ByteReader r(in);
  BITMAPFILEHEADER t;
  t.bfType = r.u16();
  t.bfSize = r.u32();
  t.bfReserved1 = r.u16();
  t.bfReserved2 = r.u16();
  t.bfOffBits = r.u32();
  if (!r.ok()) return false;
  h = t;
  return true;
}

bool decode(std::span<const std::uint8_t> in, BITMAPINFOHEADER& h) {
  ByteReader r(in);
  BITMAPINFOHEADER t;
  t.biSize = r.u32();
  t.biWidth = r.i32();
  t.biHeight = r.i32();
  t.biPlanes = r.u16();
  t.biBitCount = r.u16();
  t.biCompression = r.u32();
  t.biSizeImage = r.u32();
  t.biXPelsPerMeter = r.i32();
  t.biYPelsPerMeter = r.i32();
  t.biClrUsed = r.u32();
  t.biClrImportant = r.u32();
  if (!r.ok()) return false;
  h = t;
  return true;
}

bool decode(std::span<const std::uint8_t> in, LOGFONTA& f) {
  ByteReader r(in);
  LOGFONTA t;
  t.lfHeight = r.i32();
  t.lfWidth = r.i32();
  t.lfEscapement = r.i32();
  t.lfOrientation = r.i32();
  t.lfWeight = r.i32();
  t.lfItalic = r.u8();
  t.lfUnderline = r.u8();
  t.lfStrikeOut = r.u8();
  t.lfCharSet = r.u8();
  t.lfOutPrecision = r.u8();
  t.lfClipPrecision = r.u8();
  t.lfQuality = r.u8();
  t.lfPitchAndFamily = r.u8();
  for (char& c : t.lfFaceName) c = static_cast<char>(r.u8());
  if (!r.ok()) return false;
  f = t;
  return true;
}

bool decode(std::span<const std::uint8_t> in, WAVEFORMATEX& w) {
  ByteReader r(in);
  WAVEFORMATEX t;
  t.wFormatTag = r.u16();
  t.nChannels = r.u16();
  t.nSamplesPerSec = r.u32();
  t.nAvgBytesPerSec = r.u32();
  t.nBlockAlign = r.u16();
  t.wBitsPerSample = r.u16();
  t.cbSize = r.u16();
  if (!r.ok()) return false;
  w = t;
  return true;
}

bool decode_bitmap_file_header(std::span<const std::uint8_t> in, BITMAPFILEHEADER& h) {
  BITMAPFILEHEADER t;
  if (!decode(in, t) || t.bfType != kBitmapFileType) return false;
  h = t;
  return true;
}

std::uint64_t dib_stride(std::int64_t width, int bits_per_pixel) {
  if (width < 0 || bits_per_pixel <= 0) return 0;
  return ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits_per_pixel) + 31) / 32) * 4;
}

}  // namespace platform::win
