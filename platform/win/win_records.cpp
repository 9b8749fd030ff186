/*
 * Turns Windows records into packed stored bytes and back. Each stored_layout names the fields of
 * one record once, in stored order; encode_record runs that list with a writer and decode_record
 * with a reader, so both directions follow the same order. The encode and decode overloads only
 * pick the record type. The helpers below them build a PCM format, check a bitmap's type and
 * compute row sizes.
 */
#include "platform/win/win_records.h"

#include "platform/core/stored_layout.h"

namespace platform::win {

namespace {

using core::Stored;

// The stored form has no padding: 2 + 4 + 2 + 2 + 4 = 14 bytes, while in memory bfSize is aligned
// and the struct is larger. Reordering these calls changes the format.
template <class Fields>
void stored_layout(Fields& f, Stored<BITMAPFILEHEADER> auto& h) {
  f(h.bfType);
  f(h.bfSize);
  f(h.bfReserved1);
  f(h.bfReserved2);
  f(h.bfOffBits);
}

template <class Fields>
void stored_layout(Fields& f, Stored<BITMAPINFOHEADER> auto& h) {
  f(h.biSize);
  f(h.biWidth);
  f(h.biHeight);
  f(h.biPlanes);
  f(h.biBitCount);
  f(h.biCompression);
  f(h.biSizeImage);
  f(h.biXPelsPerMeter);
  f(h.biYPelsPerMeter);
  f(h.biClrUsed);
  f(h.biClrImportant);
}

template <class Fields>
void stored_layout(Fields& f, Stored<LOGFONTA> auto& l) {
  f(l.lfHeight);
  f(l.lfWidth);
  f(l.lfEscapement);
  f(l.lfOrientation);
  f(l.lfWeight);
  f(l.lfItalic);
  f(l.lfUnderline);
  f(l.lfStrikeOut);
  f(l.lfCharSet);
  f(l.lfOutPrecision);
  f(l.lfClipPrecision);
  f(l.lfQuality);
  f(l.lfPitchAndFamily);
  // Stored whole, all 32 chars whatever the name's length: 20 + 8 + 32 = 60 bytes.
  f(l.lfFaceName);
}

template <class Fields>
void stored_layout(Fields& f, Stored<WAVEFORMATEX> auto& x) {
  f(x.wFormatTag);
  f(x.nChannels);
  f(x.nSamplesPerSec);
  f(x.nAvgBytesPerSec);
  f(x.nBlockAlign);
  f(x.wBitsPerSample);
  f(x.cbSize);
}

template <class Record>
void encode_record(std::vector<std::uint8_t>& out, const Record& record) {
  core::FieldWriter w(out);
  stored_layout(w, record);
}

// Into a copy first: a short buffer leaves the record as it was.
template <class Record>
bool decode_record(std::span<const std::uint8_t> in, Record& record) {
  Record read;
  core::FieldReader r(in);
  stored_layout(r, read);
  // One check after the last field covers the whole record.
  if (!r.ok()) return false;
  record = read;
  return true;
}

}  // namespace

void encode(std::vector<std::uint8_t>& out, const BITMAPFILEHEADER& h) { encode_record(out, h); }
void encode(std::vector<std::uint8_t>& out, const BITMAPINFOHEADER& h) { encode_record(out, h); }
void encode(std::vector<std::uint8_t>& out, const LOGFONTA& f) { encode_record(out, f); }
void encode(std::vector<std::uint8_t>& out, const WAVEFORMATEX& w) { encode_record(out, w); }
bool decode(std::span<const std::uint8_t> in, BITMAPFILEHEADER& h) { return decode_record(in, h); }
bool decode(std::span<const std::uint8_t> in, BITMAPINFOHEADER& h) { return decode_record(in, h); }
bool decode(std::span<const std::uint8_t> in, LOGFONTA& f) { return decode_record(in, f); }
bool decode(std::span<const std::uint8_t> in, WAVEFORMATEX& w) { return decode_record(in, w); }

WAVEFORMATEX pcm_wave_format(int channels, int rate, int bits) {
  WAVEFORMATEX w;
  w.wFormatTag = 1;
  w.nChannels = WORD(channels);
  w.nSamplesPerSec = DWORD(rate);
  w.wBitsPerSample = WORD(bits);
  // Bits round up to whole bytes, so 12 bits take 2. Must precede the byte rate, which uses it: 2
  // channels of 16 bits at 44100 give 4 and 176400.
  w.nBlockAlign = WORD(channels * ((bits + 7) / 8));
  w.nAvgBytesPerSec = DWORD(rate) * w.nBlockAlign;
  w.cbSize = 0;
  return w;
}

bool decode_bitmap_file_header(std::span<const std::uint8_t> in, BITMAPFILEHEADER& h) {
  BITMAPFILEHEADER t;
  if (!decode(in, t) || t.bfType != kBitmapFileType) return false;
  h = t;
  return true;
}

std::uint64_t dib_stride(std::int64_t width, int bits_per_pixel) {
  if (width < 0 || bits_per_pixel <= 0) return 0;
  // Width 5 at 24 bits: (120 + 31) / 32 = 4 units of 4 bytes, so 16.
  return ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits_per_pixel) + 31) / 32) * 4;
}

}  // namespace platform::win
