#include "platform/vfw/avi_riff_reader.h"

#include <cstring>

#include "platform/core/byte_codec.h"

namespace platform::vfw {
namespace {

using platform::core::load_le16;
using platform::core::load_le32;

constexpr FOURCC kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC kAvi = mmioFOURCC('A', 'V', 'I', ' ');
constexpr FOURCC kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC kHdrl = mmioFOURCC('h', 'd', 'r', 'l');
constexpr FOURCC kStrl = mmioFOURCC('s', 't', 'r', 'l');
constexpr FOURCC kMovi = mmioFOURCC('m', 'o', 'v', 'i');
constexpr FOURCC kRec = mmioFOURCC('r', 'e', 'c', ' ');
constexpr FOURCC kInfo = mmioFOURCC('I', 'N', 'F', 'O');
constexpr FOURCC kAvih = mmioFOURCC('a', 'v', 'i', 'h');
constexpr FOURCC kStrh = mmioFOURCC('s', 't', 'r', 'h');
constexpr FOURCC kStrf = mmioFOURCC('s', 't', 'r', 'f');
constexpr FOURCC kStrd = mmioFOURCC('s', 't', 'r', 'd');
constexpr FOURCC kIdx1 = mmioFOURCC('i', 'd', 'x', '1');
constexpr FOURCC kDisp = mmioFOURCC('D', 'I', 'S', 'P');
constexpr FOURCC kIsbj = mmioFOURCC('I', 'S', 'B', 'J');
constexpr FOURCC kIsmp = mmioFOURCC('I', 'S', 'M', 'P');
constexpr FOURCC kRlnm = mmioFOURCC('R', 'L', 'N', 'M');

// Header chunks larger than this are taken as damage rather than read into memory.
constexpr std::uint64_t kMaxHeaderChunk = 16u << 20;
constexpr int kMaxStreams = 64;

std::uint64_t padded(std::uint64_t n) { return n + (n & 1); }

std::string text_of(const std::vector<std::uint8_t>& b) {
  std::size_t n = 0;
  while (n < b.size() && b[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(b.data()), n);
}

bool is_two_chars(FOURCC id, char a, char b) {
  return char(id >> 16 & 0xFF) == a && char(id >> 24 & 0xFF) == b;
}

}  // namespace

int AviStreamOfChunk(FOURCC id) {
  char a = char(id & 0xFF), b = char(id >> 8 & 0xFF);
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

AviReadStatus AviCheckSignature(const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return AviReadStatus::CannotOpen;
  std::uint8_t head[12];
  std::size_t got = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (got != sizeof head) return AviReadStatus::ShortRead;
  if (load_le32(head) != kRiff || load_le32(head + 8) != kAvi) return AviReadStatus::NotAvi;
  return AviReadStatus::Ok;
}

AviRiffReader::~AviRiffReader() {
  if (file_) std::fclose(file_);
}

bool AviRiffReader::fail(const std::string& why) {
  why_ = why;
  return false;
}

bool AviRiffReader::read_at(std::uint64_t offset, void* buffer, std::uint64_t size) {
  if (file_ == nullptr || offset > contents_.file_size || size > contents_.file_size - offset) return false;
  if (size == 0) return true;
  if (fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, file_) == size;
}

bool AviRiffReader::read_block(std::uint64_t offset, std::uint64_t size, std::vector<std::uint8_t>& out) {
  if (size > kMaxHeaderChunk || offset > contents_.file_size || size > contents_.file_size - offset)
    return fail("chunk beyond the end of the file");
  out.resize(size);
  return read_at(offset, out.data(), size) || fail("short read");
}

AviReadStatus AviRiffReader::open(const std::filesystem::path& path) {
  if (file_) std::fclose(file_);
  contents_ = AviContents{};
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return AviReadStatus::CannotOpen;
  if (fseeko(file_, 0, SEEK_END) != 0) return AviReadStatus::CannotOpen;
  contents_.file_size = std::uint64_t(ftello(file_));
  std::uint8_t head[12];
  if (!read_at(0, head, 12)) return AviReadStatus::ShortRead;
  if (load_le32(head) != kRiff || load_le32(head + 8) != kAvi) return AviReadStatus::NotAvi;
  // A RIFF size beyond the file (a file cut short) is walked as far as the file goes.
  std::uint64_t end = 8 + std::uint64_t(load_le32(head + 4));
  if (end > contents_.file_size) end = contents_.file_size;
  if (!walk_top(12, end)) return AviReadStatus::Damaged;
  if (contents_.streams.empty() && contents_.main.streams != 0) {
    why_ = "no stream headers";
    return AviReadStatus::Damaged;
  }
  if (!contents_.has_index && movi_end_ > movi_start_) walk_movi(movi_start_ + 4, movi_end_, 0);
  return AviReadStatus::Ok;
}

bool AviRiffReader::walk_top(std::uint64_t pos, std::uint64_t end) {
  bool seen_hdrl = false;
  std::uint64_t index_at = 0, index_size = 0;
  while (pos + 8 <= end) {
    std::uint8_t h[12];
    if (!read_at(pos, h, 8)) return fail("short read");
    FOURCC id = load_le32(h);
    std::uint64_t size = load_le32(h + 4);
    std::uint64_t body = pos + 8;
    std::uint64_t body_end = body + size > end ? end : body + size;
    if (id == kList && size >= 4) {
      if (!read_at(body, h + 8, 4)) return fail("short read");
      FOURCC type = load_le32(h + 8);
      if (type == kHdrl) {
        if (body + size > end) return fail("header list beyond the end of the file");
        if (!walk_hdrl(body + 4, body_end)) return false;
        seen_hdrl = true;
      } else if (type == kMovi) {
        movi_start_ = body;
        movi_end_ = body_end;
      } else if (type == kInfo) {
        walk_info(body + 4, body_end);
      }
    } else if (id == kIdx1) {
      index_at = body;
      index_size = body_end - body;
    } else if (id == kDisp && size >= 4 && body + size <= end) {
      std::uint8_t t[4];
      if (!read_at(body, t, 4)) return fail("short read");
      DWORD type = load_le32(t);
      auto& slot = type == 8 ? contents_.disp_picture : type == 1 ? contents_.disp_text : contents_.disp_picture;
      if ((type == 8 || type == 1) && !slot) {
        std::vector<std::uint8_t> b;
        if (!read_block(body + 4, size - 4, b)) return false;
        slot = std::move(b);
      }
    }
    if (body + size > end) break;
    pos = body + padded(size);
  }
  if (!seen_hdrl) return fail("no header list");
  if (index_size >= 16 && movi_start_ != 0) return read_index(index_at, index_size);
  return true;
}

bool AviRiffReader::walk_hdrl(std::uint64_t pos, std::uint64_t end) {
  bool seen_avih = false;
  while (pos + 8 <= end) {
    std::uint8_t h[12];
    if (!read_at(pos, h, 8)) return fail("short read");
    FOURCC id = load_le32(h);
    std::uint64_t size = load_le32(h + 4);
    std::uint64_t body = pos + 8;
    if (body + size > end) return fail("header chunk beyond its list");
    if (id == kAvih) {
      if (size < 40) return fail("main header too short");
      std::vector<std::uint8_t> b;
      if (!read_block(body, size, b)) return false;
      AviMainHeader& m = contents_.main;
      m.micro_sec_per_frame = load_le32(&b[0]);
      m.max_bytes_per_sec = load_le32(&b[4]);
      m.flags = load_le32(&b[12]);
      m.total_frames = load_le32(&b[16]);
      m.initial_frames = load_le32(&b[20]);
      m.streams = load_le32(&b[24]);
      m.suggested_buffer = load_le32(&b[28]);
      m.width = load_le32(&b[32]);
      m.height = load_le32(&b[36]);
      seen_avih = true;
    } else if (id == kList && size >= 4) {
      if (!read_at(body, h + 8, 4)) return fail("short read");
      if (load_le32(h + 8) == kStrl && !walk_strl(body + 4, body + size)) return false;
    } else if (id == kIsmp || id == kRlnm) {
      std::vector<std::uint8_t> b;
      if (!read_block(body, size, b)) return false;
      (id == kIsmp ? contents_.timecode : contents_.reel_name) = text_of(b);
    }
    pos = body + padded(size);
  }
  return seen_avih || fail("no main header");
}

bool AviRiffReader::walk_strl(std::uint64_t pos, std::uint64_t end) {
  if (contents_.streams.size() >= kMaxStreams) return fail("too many streams");
  AviStreamRecord s;
  bool seen_strh = false;
  while (pos + 8 <= end) {
    std::uint8_t h[8];
    if (!read_at(pos, h, 8)) return fail("short read");
    FOURCC id = load_le32(h);
    std::uint64_t size = load_le32(h + 4);
    std::uint64_t body = pos + 8;
    if (body + size > end) return fail("stream chunk beyond its list");
    if (id == kStrh) {
      if (size < 48) return fail("stream header too short");
      std::vector<std::uint8_t> b;
      if (!read_block(body, size, b)) return false;
      AVISTREAMINFO& i = s.info;
      i.fccType = load_le32(&b[0]);
      i.fccHandler = load_le32(&b[4]);
      i.dwFlags = load_le32(&b[8]);
      i.wPriority = load_le16(&b[12]);
      i.wLanguage = load_le16(&b[14]);
      i.dwInitialFrames = load_le32(&b[16]);
      i.dwScale = load_le32(&b[20]);
      i.dwRate = load_le32(&b[24]);
      i.dwStart = load_le32(&b[28]);
      i.dwLength = load_le32(&b[32]);
      i.dwSuggestedBufferSize = load_le32(&b[36]);
      i.dwQuality = load_le32(&b[40]);
      i.dwSampleSize = load_le32(&b[44]);
      if (size >= 56) {
        // The rectangle is four 16-bit values in most writers' files.
        i.rcFrame = RECT{std::int16_t(load_le16(&b[48])), std::int16_t(load_le16(&b[50])),
                         std::int16_t(load_le16(&b[52])), std::int16_t(load_le16(&b[54]))};
      }
      seen_strh = true;
    } else if (id == kStrf) {
      if (!read_block(body, size, s.format)) return false;
    } else if (id == kStrd) {
      if (!read_block(body, size, s.state)) return false;
    }
    pos = body + padded(size);
  }
  if (!seen_strh) return fail("stream list without header");
  contents_.streams.push_back(std::move(s));
  return true;
}

bool AviRiffReader::walk_info(std::uint64_t pos, std::uint64_t end) {
  while (pos + 8 <= end) {
    std::uint8_t h[8];
    if (!read_at(pos, h, 8)) return false;
    FOURCC id = load_le32(h);
    std::uint64_t size = load_le32(h + 4);
    if (pos + 8 + size > end) return false;
    if (id == kIsbj && !contents_.subject) {
      std::vector<std::uint8_t> b;
      if (!read_block(pos + 8, size, b)) return false;
      contents_.subject = text_of(b);
    }
    pos += 8 + padded(size);
  }
  return true;
}

void AviRiffReader::walk_movi(std::uint64_t pos, std::uint64_t end, int depth) {
  while (pos + 8 <= end) {
    std::uint8_t h[12];
    if (!read_at(pos, h, 8)) return;
    FOURCC id = load_le32(h);
    std::uint64_t size = load_le32(h + 4);
    if (pos + 8 + size > end) return;  // a chunk cut short ends the walk: what came before is kept
    if (id == kList && size >= 4 && depth == 0) {
      walk_movi(pos + 12, pos + 8 + size, depth + 1);
    } else if (int n = AviStreamOfChunk(id); n >= 0 && std::size_t(n) < contents_.streams.size()) {
      AviStreamRecord& s = contents_.streams[std::size_t(n)];
      if (is_two_chars(id, 'p', 'c')) {
        ++s.palette_changes;
      } else {
        // Without an index every video sample is taken for a key frame only when the stream has no compressor.
        bool key = s.info.fccType != streamtypeVIDEO || s.samples.empty();
        s.samples.push_back({pos + 8, std::uint32_t(size), key});
        if (is_two_chars(id, 'w', 'b')) contents_.totals.audio_bytes += size;
        else contents_.totals.video_bytes += size;
      }
    }
    pos += 8 + padded(size);
  }
}

bool AviRiffReader::read_index(std::uint64_t at, std::uint64_t size) {
  std::uint64_t count = size / 16;
  if (at + count * 16 > contents_.file_size) return fail("index beyond the end of the file");
  std::vector<std::uint8_t> b(count * 16);
  if (!read_at(at, b.data(), b.size())) return fail("short read");
  // Offsets count from the 'movi' type field, or (some writers) from the file's start.
  std::uint64_t base = movi_start_;
  for (std::uint64_t i = 0; i < count; ++i) {
    FOURCC id = load_le32(&b[i * 16]);
    if (id == kRec) continue;
    std::uint64_t off = load_le32(&b[i * 16 + 8]);
    if (off >= movi_start_) {
      std::uint8_t probe[4];
      if (read_at(off, probe, 4) && load_le32(probe) == id) base = 0;
    }
    break;
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &b[i * 16];
    FOURCC id = load_le32(e);
    DWORD flags = load_le32(e + 4);
    std::uint64_t off = base + load_le32(e + 8);
    std::uint32_t len = load_le32(e + 12);
    if (id == kRec || (flags & 1)) continue;
    if (is_two_chars(id, 'w', 'b')) contents_.totals.audio_bytes += len;
    else if (!is_two_chars(id, 'p', 'c')) contents_.totals.video_bytes += len;
    int n = AviStreamOfChunk(id);
    if (n < 0 || std::size_t(n) >= contents_.streams.size()) continue;
    AviStreamRecord& s = contents_.streams[std::size_t(n)];
    if (is_two_chars(id, 'p', 'c')) {
      ++s.palette_changes;
      continue;
    }
    // An entry whose chunk lies outside the file is damage: the sample stays, empty, so numbering holds.
    if (off + 8 + len > contents_.file_size) len = 0;
    s.samples.push_back({off + 8, len, (flags & AVIIF_KEYFRAME) != 0});
  }
  contents_.has_index = true;
  return true;
}

}  // namespace platform::vfw
