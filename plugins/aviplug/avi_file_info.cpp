// CheckFormat, GetFileInfo, FreeFileInfo, GetPreview and GetMiscData of the AVI plug-in.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/byte_codec.h"
#include "platform/core/mul_div.h"
#include "platform/vfw/compressor_choice.h"
#include "platform/win/global_memory.h"
#include "plugins/aviplug/audio_format_texts.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/avi_reading.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"

namespace aviplug {

using namespace platform::win;
using platform::core::load_le32;
using platform::vfw::AviReadStatus;
using platform::vfw::AviRiffReader;

// The bounded length keeps a name that fills the whole field without a terminator from being read
// past its end.
std::string file_name_of(const vio::KvFileInfo& info) {
  return std::string(info.file_name, strnlen(info.file_name, sizeof info.file_name));
}

// Copies the private record out, so the caller need not hold the lock. The size is checked before
// the cast, and on failure `out` is untouched. The format handles in the copy are still the ones
// the file record owns.
bool load_private_info(const vio::KvFileInfo& info, AviPrivateInfo& out) {
  if (info.private_first == 0 || GlobalSize(info.private_first) < kPrivateInfoBytes) return false;
  const auto* p = static_cast<const AviPrivateInfo*>(GlobalLock(info.private_first));
  if (p == nullptr) return false;
  out = *p;
  GlobalUnlock(info.private_first);
  return true;
}

namespace {

using platform::core::mul_div;

HGLOBAL block_of(const std::vector<std::uint8_t>& bytes, std::size_t extra) {
  // GHND clears the block, so the `extra` bytes behind the copied data are zero. The caller owns
  // the handle; 0 means no memory.
  HGLOBAL h = GlobalAlloc(GHND, bytes.size() + extra);
  if (h == 0) return 0;
  auto* p = static_cast<std::uint8_t*>(GlobalLock(h));
  if (p == nullptr) {
    GlobalFree(h);
    return 0;
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// A compressed stream's length in samples: its length in its own units, times scale / rate seconds each, at the
// sample rate. Three 32-bit fields from the file multiply beyond 64 bits; a length past 31 bits stays at the top.
std::int32_t samples_in(std::uint32_t length, std::uint32_t scale, std::uint32_t rate, std::uint32_t samples_per_sec) {
  // A rate of 0 divides by 1 instead. Example: 1000 units at scale 1152 and rate 44100, played at
  // 44100 samples per second, give 1152000 samples.
  const unsigned __int128 divisor = rate ? rate : 1;
  const unsigned __int128 product = static_cast<unsigned __int128>(length) * scale * samples_per_sec;
  const unsigned __int128 samples = (product + divisor / 2) / divisor;
  return samples > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(samples);
}

// Takes the handle by reference and clears it, so freeing the same field again does nothing.
void free_block(HGLOBAL& h) {
  if (h != 0) GlobalFree(h);
  h = 0;
}

// Opens the file of a record for the misc types that read chunks themselves.
LONG open_reader(AviRiffReader& r, const vio::KvFileInfo& info, LONG place) {
  // The place number tells the two failures apart: with 201, a file that cannot be opened reports
  // 201 and one that cannot be read reports 202.
  switch (r.open(file_name_of(info))) {
    case AviReadStatus::Ok: return 1;
    case AviReadStatus::CannotOpen: return report(kErrOpen, kModuleInfo, place);
    default: return report(kErrReadData, kModuleInfo, place + 1);
  }
}

// An absent text gives 0. Otherwise the length plus `extra` is returned whether or not there is a
// buffer, so a caller can ask for the size first.
std::int32_t give_text(const std::optional<std::string>& text, std::int32_t extra, char* buffer, std::int32_t size) {
  if (!text) return 0;
  if (buffer != nullptr) copy_text(buffer, size, *text);
  return std::int32_t(text->size()) + extra;
}

// Digits of the first word (the decimal point skipped) and of the next word that starts with a digit.
void parse_rate_and_bits(const std::string& text, std::uint32_t& rate, std::uint16_t& bits) {
  // Reads back what audio_format_description wrote: "44.100 kHz, 16 Bit, Stereo " gives rate 44100
  // and bits 16, since "kHz" does not start with a digit.
  std::size_t i = 0;
  rate = 0;
  bits = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (; i < text.size() && text[i] != ' ' && text[i] != ','; ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) rate = rate * 10 + std::uint32_t(text[i] - '0');
  for (; i < text.size(); ++i) {
    bool word_start = text[i - 1] == ' ' || text[i - 1] == ',';
    if (word_start && std::isdigit(static_cast<unsigned char>(text[i]))) {
      for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        bits = std::uint16_t(bits * 10 + (text[i] - '0'));
      return;
    }
  }
}

std::uint64_t raw_frame_bytes(const vio::KvFileInfo& info) {
  return dib_stride(info.width, info.depth) * std::uint64_t(info.height);
}

// Video and audio byte totals from "idx1"; half the file size each without it.
LONG byte_totals(vio::KvFileInfo* info, std::uint32_t& video, std::uint32_t& audio, LONG place) {
  AviRiffReader r;
  if (LONG v = open_reader(r, *info, place); v != 1) return v;
  const auto& c = r.contents();
  if (c.has_index) {
    // The totals are wider than the 32-bit fields and are held at the maximum instead of wrapping.
    video = std::uint32_t(std::min<std::uint64_t>(c.totals.video_bytes, 0xFFFFFFFFu));
    audio = std::uint32_t(std::min<std::uint64_t>(c.totals.audio_bytes, 0xFFFFFFFFu));
  } else {
    video = audio = std::uint32_t(info->file_size / 2);
  }
  if (info->private_first != 0) {
    // The totals are also stored in the private record when there is one; the answer does not
    // depend on it.
    if (auto* p = static_cast<AviPrivateInfo*>(GlobalLock(info->private_first))) {
      p->video_bytes = video;
      p->audio_bytes = audio;
      GlobalUnlock(info->private_first);
    }
  }
  return 1;
}

}  // namespace

// Returns 1 for a matching signature. Each kind of failure has its own report, and get_file_info
// hands that result on unchanged.
std::int32_t check_format(const char* file_name) {
  if (file_name == nullptr) return report(kErrOpen, kModuleInfo, 101);
  switch (platform::vfw::AviCheckSignature(file_name)) {
    case AviReadStatus::Ok: return 1;
    case AviReadStatus::CannotOpen: return report(kErrOpen, kModuleInfo, 101);
    case AviReadStatus::ShortRead: return report(kErrReadData, kModuleInfo, 102);
    default: return report(kErrNotFormat, kModuleInfo, 103);
  }
}

std::int32_t get_file_info(vio::KvFileInfo* info) {
  if (info == nullptr) return report(kErrOpen, kModuleInfo, 701);
  // Forces a terminator, because check_format takes the name as a plain C string.
  info->file_name[sizeof info->file_name - 1] = '\0';
  if (std::int32_t r = check_format(info->file_name); r != 1) return r;
  AviRiffReader reader;
  AviReadStatus st = reader.open(file_name_of(*info));
  if (st == AviReadStatus::CannotOpen) return report(kErrOpen, kModuleInfo, 701);
  if (st != AviReadStatus::Ok) return report(kErrReadData, kModuleInfo, 703);
  const auto& c = reader.contents();
  info->record_size = sizeof(vio::KvFileInfo);
  info->width = std::uint16_t(c.main.width);
  info->height = std::uint16_t(c.main.height);
  info->frame_count = c.main.total_frames;
  // The file's rate is its first video stream's rate / scale (the main header's period without one).
  info->frame_rate = c.main.micro_sec_per_frame ? std::uint32_t(mul_div(1000, 1000000, c.main.micro_sec_per_frame)) : 0;
  // Rates are in thousandths of a frame per second: a stream with rate 30000 and scale 1001 gives
  // 29970. A scale of 0 keeps the value from the main header.
  if (int vs = first_stream(c, platform::vfw::streamtypeVIDEO); vs >= 0 && c.streams[std::size_t(vs)].info.dwScale != 0)
    info->frame_rate =
        std::uint32_t(mul_div(1000, c.streams[std::size_t(vs)].info.dwRate, c.streams[std::size_t(vs)].info.dwScale));
  info->has_video = 1;
  info->has_audio = 1;
  info->zero_304 = 0;
  info->format_bit = std::int32_t(vio::kFormatAvi);
  // A block left by an earlier call is used again, so only a record without one gets a new
  // allocation.
  if (info->private_second == 0) {
    info->private_second = GlobalAlloc(GHND, 68);
    if (info->private_second == 0) return report(kErrMemory, kModuleInfo, 702);
  }
  HGLOBAL priv = GlobalAlloc(GHND, kPrivateInfoBytes);
  if (priv == 0) return report(kErrMemory, kModuleInfo, 706);
  AviPrivateInfo pi{};
  pi.record_size = kPrivateInfoBytes;
  // From here on every failure must leave through this helper: it frees the format blocks made so
  // far and the private block, and clears private_first. The block in private_second stays for
  // free_file_info.
  auto fail = [&](LONG code, LONG place) {
    free_block(pi.video_format);
    free_block(pi.audio_format);
    GlobalFree(priv);
    info->private_first = 0;
    return report(code, kModuleInfo, place);
  };
  // Start timecode "%d:%d:%d:%d" and reel name, from the chunks of "hdrl".
  if (c.timecode) {
    int h = 0, m = 0, s = 0, f = 0;
    // All four numbers must be there, or the record's timecode is not touched.
    if (std::sscanf(c.timecode->substr(0, 15).c_str(), "%d:%d:%d:%d", &h, &m, &s, &f) == 4) {
      info->start_timecode.hours = h;
      info->start_timecode.minutes = std::uint8_t(m);
      info->start_timecode.seconds = std::uint8_t(s);
      info->start_timecode.frames = std::uint8_t(f);
    }
  }
  if (c.reel_name) copy_text(info->reel_name, 51, *c.reel_name);

  int v = first_stream(c, platform::vfw::streamtypeVIDEO);
  if (v < 0) {
    info->frame_count = 0;
    info->has_video = 0;
  } else {
    const auto& s = c.streams[std::size_t(v)];
    // The smallest of three counts wins: 1000 in the main header, 990 in the stream header and 985
    // indexed samples give 985.
    if (s.info.dwLength < info->frame_count) info->frame_count = s.info.dwLength;
    // Files whose main header counts more frames than the index holds are read as far as the index goes.
    if (s.samples.size() < info->frame_count) info->frame_count = std::uint32_t(s.samples.size());
    pi.stream_flags = (s.info.dwInitialFrames ? 1u : 0u) | (s.palette_changes ? 2u : 0u);
    pi.video_type = s.info.fccType;
    pi.video_handler = s.info.fccHandler;
    BITMAPINFOHEADER h;
    if (!decode(s.format, h)) return fail(kErrReadData, 704);
    std::vector<std::uint8_t> fmt = s.format;
    // In an 8-bit format a colour count of 0 means 256. The count is written out and the block
    // extended to 40 + 1024 bytes, zero-filled, so it covers the full table its header announces.
    if (h.biBitCount == 8 && h.biClrUsed == 0) {
      platform::core::store_le32(fmt.data() + 32, 256);
      fmt.resize(std::max<std::size_t>(fmt.size(), 40 + 1024), 0);
    }
    pi.video_format = block_of(fmt, 0);
    if (pi.video_format == 0) return fail(kErrMemory, 707);
    info->depth = h.biBitCount;
    info->video_compression = h.biCompression;
    // Uncompressed video gets code 0 whatever handler the stream names.
    info->video_fourcc = h.biCompression != 0 ? s.info.fccHandler : 0;
    // The stream's own size is used only where the main header has 0. A negative height marks rows
    // stored top-down, so its sign is dropped.
    if (info->width == 0) info->width = std::uint16_t(h.biWidth);
    if (info->height == 0) info->height = std::uint16_t(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  }
  int a = first_stream(c, platform::vfw::streamtypeAUDIO);
  if (a < 0) {
    info->audio_length = 0;
    info->has_audio = 0;
  } else {
    const auto& s = c.streams[std::size_t(a)];
    WAVEFORMATEX w;
    // A 16-byte format lacks the trailing size field; padding a copy to 18 bytes with zeros lets
    // it decode with no extra bytes. Anything shorter than 16 is refused below.
    if (!decode(s.format, w) && s.format.size() >= 16) {
      std::vector<std::uint8_t> f18 = s.format;
      f18.resize(18, 0);
      decode(f18, w);
    }
    if (s.format.size() < 16) return fail(kErrReadData, 708);
    std::vector<std::uint8_t> fmt = s.format;
    fmt.resize(std::max<std::size_t>(fmt.size(), 18), 0);
    // Leaves 36 zero bytes behind the format; get_misc_data takes them off again when it works out
    // the size for type 9.
    pi.audio_format = block_of(fmt, 36);
    if (pi.audio_format == 0) return fail(kErrMemory, 712);
    // The format block is kept even for an empty stream, so type 9 still returns it while types 7
    // and 10 answer 0.
    if (s.info.dwLength == 0) info->has_audio = 0;
    info->audio_tag = w.wFormatTag;
    info->audio_channels = w.nChannels;
    info->audio_rate = std::int32_t(w.nSamplesPerSec);
    if (w.wFormatTag == 1) {
      info->audio_length = std::int32_t(s.info.dwLength);
      info->audio_bits = w.wBitsPerSample;
      // Without an index, half the file size stands in for the audio bytes, as in byte_totals.
      std::uint64_t bytes = c.has_index ? c.totals.audio_bytes : std::uint64_t(info->file_size / 2);
      pi.audio_bytes = std::uint32_t(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
      std::uint64_t frame = std::uint64_t(w.nChannels) * w.wBitsPerSample / 8;
      // PCM length comes from the byte count: 1764000 bytes of 16-bit stereo, 4 bytes per sample
      // frame, are 441000 samples. A frame size of 0 keeps the stream header's length.
      if (frame) info->audio_length = std::int32_t(std::min<std::uint64_t>(bytes / frame, 0x7FFFFFFF));
    } else {
      info->audio_length = samples_in(s.info.dwLength, s.info.dwScale, s.info.dwRate, w.nSamplesPerSec);
      // Compressed sound is given as 16 bits regardless of its own header.
      info->audio_bits = 16;
    }
  }
  // The private record is filled last and linked only after that, so private_first never shows a
  // half-built one.
  auto* p = static_cast<AviPrivateInfo*>(GlobalLock(priv));
  if (p == nullptr) return fail(kErrMemory, 706);
  *p = pi;
  GlobalUnlock(priv);
  info->private_first = priv;
  return 1;
}

std::int32_t free_file_info(vio::KvFileInfo* info) {
  if (info == nullptr) return 0;
  // A failed GetFileInfo keeps the 68-byte block: it goes here too, or it would never be freed.
  if (info->private_first == 0) {
    free_block(info->private_second);
    return 0;
  }
  info->format_bit = 0;
  AviPrivateInfo pi{};
  // The format handles are stored inside the private block, so they must be read and freed before
  // that block goes.
  if (load_private_info(*info, pi)) {
    free_block(pi.video_format);
    free_block(pi.audio_format);
  }
  free_block(info->private_first);
  free_block(info->private_second);
  return 1;
}

// Returns 1 with a new block that passes to the caller, or 0 without a report when the file has no
// picture. `dib_out` is cleared first, so it holds 0 after every failure.
std::int32_t get_preview(vio::KvFileInfo* info, vio::Handle32* dib_out) {
  if (dib_out) *dib_out = 0;
  if (info == nullptr || dib_out == nullptr) return report(kErrOpen, kModuleInfo, 601);
  AviRiffReader r;
  if (LONG v = open_reader(r, *info, 601); v != 1) return v;
  const auto& pic = r.contents().disp_picture;
  if (!pic) return 0;
  std::size_t at = 0;
  // A bitmap file header in front.
  if (BITMAPFILEHEADER fh; decode_bitmap_file_header(*pic, fh)) at = kBitmapFileHeaderSize;
  BITMAPINFOHEADER h;
  std::span<const std::uint8_t> body(pic->data() + at, pic->size() - at);
  // Only an uncompressed bitmap with the 40-byte header is accepted, which is what the size sums
  // below rely on.
  if (!decode(body, h) || h.biSize != 40 || h.biCompression != 0) return report(kErrInvalidFile, kModuleInfo, 607);
  // Up to 8 bits, a count of 0 means the full table: 8 bits give 256 colours, or 1024 bytes.
  std::uint64_t colours = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
  // Widened to 64 bits before negating, since the lowest 32-bit value has no positive counterpart.
  std::uint64_t image =
      dib_stride(h.biWidth, h.biBitCount) * std::uint64_t(h.biHeight < 0 ? -std::int64_t(h.biHeight) : h.biHeight);
  // Header, table and rows must all lie within the data before they are copied: 160 x 120 at 24
  // bits needs 40 + 57600 bytes. Bytes beyond that are left out of the copy.
  if (h.biWidth <= 0 || colours > 256 || body.size() < 40 + colours * 4 + image)
    return report(kErrInvalidFile, kModuleInfo, 609);
  std::vector<std::uint8_t> dib(body.begin(), body.begin() + std::ptrdiff_t(40 + colours * 4 + image));
  HGLOBAL out = block_of(dib, 0);
  if (out == 0) return report(kErrMemory, kModuleInfo, 608);
  *dib_out = out;
  return 1;
}

// A null buffer asks for the size needed. Text types return the length with its terminator in both
// cases; the binary types 5, 8, 9, 18 and 19 return 1 once the buffer is filled and 0 when its
// size does not fit. Unknown types give 0.
std::int32_t get_misc_data(vio::KvFileInfo* info, std::int32_t type, char* buffer, std::int32_t size) {
  if (info == nullptr) return 0;
  AviPrivateInfo pi{};
  bool have_pi = load_private_info(*info, pi);
  switch (type) {
    case 1: {
      AviRiffReader r;
      if (LONG v = open_reader(r, *info, 201); v != 1) return v;
      const auto& t = r.contents().disp_text;
      if (!t) return 0;
      // The copied text ends at the first zero, but the result counts the whole chunk: "Film"
      // followed by two zeros copies 4 characters and returns 7, so a buffer of that size is
      // always enough.
      std::size_t n = 0;
      while (n < t->size() && (*t)[n] != 0) ++n;
      if (buffer) copy_text(buffer, size, std::string(reinterpret_cast<const char*>(t->data()), n));
      return std::int32_t(t->size() + 4) - 3;  // the chunk's size less 3: the text and its terminator
    }
    case 2: {
      AviRiffReader r;
      if (LONG v = open_reader(r, *info, 301); v != 1) return v;
      return give_text(r.contents().subject, 1, buffer, size);
    }
    case 3: {
      std::string text;
      // The order matters: uncompressed first, then the compressor's description if the video can
      // also be decompressed, then the bare four-character code when only a decompressor exists.
      if (info->video_compression == 0) {
        text = string_text(kStrUncompressed);
      } else if (const auto* c = platform::vfw::ICCompressorFind(info->video_fourcc);
                 c && platform::vfw::ICDecompressorExists(info->video_fourcc)) {
        text = c->description;
      } else if (platform::vfw::ICDecompressorExists(info->video_fourcc ? info->video_fourcc
                                                                        : info->video_compression)) {
        std::uint32_t f = info->video_fourcc ? info->video_fourcc : info->video_compression;
        // The lowest byte is the first character: 0x34363248 reads "H264".
        for (int i = 0; i < 4; ++i) text += char(f >> (8 * i) & 0xFF);
      } else {
        // The buffer gets a readable text even though the call reports an error.
        if (buffer) copy_text(buffer, size, string_text(kStrNoAccess));
        return report(kErrCodec, kModuleInfo, 401);
      }
      if (buffer) copy_text(buffer, size, text);
      return std::int32_t(text.size()) + 1;
    }
    case 4: {
      std::string text = audio_tag_name(WORD(info->audio_tag));
      if (buffer) copy_text(buffer, size, text);
      return std::int32_t(text.size()) + 1;
    }
    case 5:
    case 18:
    case 19: {
      if (buffer == nullptr) return 4;
      // The value is exactly four bytes, so any other buffer size is turned down before the file
      // is opened.
      if (size != 4) return 0;
      std::uint32_t video = 0, audio = 0;
      LONG place = type == 5 ? 501 : type == 18 ? 801 : 901;
      if (LONG v = byte_totals(info, video, audio, place); v != 1) return v;
      std::uint32_t value = type == 18 ? video : type == 19 ? audio : 0;
      if (type == 5) {
        std::uint64_t raw = raw_frame_bytes(*info) * info->frame_count;
        // Compressed size as a percentage of the raw size: 2304000 video bytes against 100 raw
        // frames of 230400 bytes give 10. Zero on either side gives 0 and avoids the division.
        value = raw == 0 || video == 0 ? 0 : std::uint32_t(std::uint64_t(video) * 100 / raw);
      }
      // Written byte by byte in little-endian order, so the caller's buffer needs no alignment.
      platform::core::store_le32(reinterpret_cast<std::uint8_t*>(buffer), value);
      return 1;
    }
    case 7:
    case 10: {
      if (!have_pi || pi.audio_format == 0 || info->has_audio == 0) return 0;
      WAVEFORMATEX w;
      const auto* p = static_cast<const std::uint8_t*>(GlobalLock(pi.audio_format));
      // 18 bytes can be read here because get_file_info pads every audio format block to at least
      // that.
      bool ok = p && decode(std::span<const std::uint8_t>(p, 18), w);
      GlobalUnlock(pi.audio_format);
      if (!ok) return 0;
      std::string text = audio_format_description(w);
      // Type 10 answers as type 7 does, also when asked for the size.
      if (type == 7 || buffer == nullptr) {
        if (type == 7 && buffer) copy_text(buffer, size, text);
        return std::int32_t(text.size()) + 1;
      }
      // The answer is six bytes: a 32-bit rate followed by 16-bit bits.
      if (size < 6) return 0;
      std::uint32_t rate;
      std::uint16_t bits;
      parse_rate_and_bits(text, rate, bits);
      auto* b = reinterpret_cast<std::uint8_t*>(buffer);
      platform::core::store_le32(b, rate);
      platform::core::store_le16(b + 4, bits);
      return std::int32_t(text.size()) + 1;
    }
    case 8:
    case 9: {
      // Without a private record `pi` is all zero, so the handle is 0 too.
      HGLOBAL h = type == 8 ? pi.video_format : pi.audio_format;
      if (!have_pi || h == 0) return 0;
      std::size_t n = GlobalSize(h);
      const auto* p = static_cast<const std::uint8_t*>(GlobalLock(h));
      if (p == nullptr) return 0;
      if (type == 8) {
        BITMAPINFOHEADER bh;
        decode(std::span<const std::uint8_t>(p, std::min<std::size_t>(n, 40)), bh);
        std::size_t colours = bh.biBitCount <= 8 ? (bh.biClrUsed ? bh.biClrUsed : (1u << bh.biBitCount)) : 0;
        // The video format is the header plus its colour table: 40 bytes at 24 bits, 1064 for a
        // full 8-bit table, and never more than the block holds.
        n = std::min(n, 40 + colours * 4);
      } else {
        WAVEFORMATEX w;
        decode(std::span<const std::uint8_t>(p, 18), w);
        // PCM is given as the 16 bytes without the extra-size field. Other formats are 18 bytes
        // plus the extra size they state, limited to the block without its 36 spare bytes.
        n = w.wFormatTag == 1 ? 16 : std::min<std::size_t>(n - 36, 18 + std::size_t(w.cbSize));
      }
      // A buffer that is too small gets nothing and the answer is 0; the block is unlocked on this
      // path as well.
      std::int32_t r = buffer == nullptr ? std::int32_t(n) : size < std::int32_t(n) ? 0 : 1;
      if (buffer && r == 1) std::memcpy(buffer, p, n);
      GlobalUnlock(h);
      return r;
    }
    case 16:
    case 17: {
      AviRiffReader r;
      if (LONG v = open_reader(r, *info, type == 16 ? 601 : 701); v != 1) return v;
      return give_text(type == 16 ? r.contents().timecode : r.contents().reel_name, 1, buffer, size);
    }
    case 20: {
      // Three answers: -1 for uncompressed video or a codec that cannot be found, 1 when the
      // compressor has the temporal flag, and 0 when it lacks the flag or only a decompressor
      // exists.
      if (info->video_compression == 0) return -1;
      const auto* c = platform::vfw::ICCompressorFind(info->video_fourcc);
      if (c == nullptr && !platform::vfw::ICDecompressorExists(info->video_fourcc)) return -1;
      return c && (c->flags & platform::vfw::VIDCF_TEMPORAL) ? 1 : 0;
    }
    default: return 0;
  }
}

}  // namespace aviplug
