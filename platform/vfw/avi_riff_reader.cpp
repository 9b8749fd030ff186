/*
 * Indexes an AVI file: it reads the headers and records where each stream's samples lie, without
 * loading them. open clears the state, then read_file walks the first RIFF part, finds the later
 * parts, tries the OpenDML index and, if no index served, scans the movie lists. The walks share
 * walk_chunks, which hands each chunk header to a callback. Stream headers must be known before
 * samples are gathered, because entries are matched to streams by number. The class reads through
 * read_at, which refuses ranges outside the file, and why_ keeps the reason for a refusal.
 */
#include "platform/vfw/avi_riff_reader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "platform/core/byte_codec.h"
#include "platform/core/regular_file.h"
#include "platform/core/trace.h"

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
constexpr FOURCC kAvix = mmioFOURCC('A', 'V', 'I', 'X');
constexpr FOURCC kIndx = mmioFOURCC('i', 'n', 'd', 'x');
constexpr FOURCC kOdml = mmioFOURCC('o', 'd', 'm', 'l');
constexpr FOURCC kDmlh = mmioFOURCC('d', 'm', 'l', 'h');
constexpr std::uint8_t kIndexOfIndexes = 0;
constexpr std::uint8_t kIndexOfChunks = 1;

// Header chunks larger than this are taken as damage rather than read into memory.
constexpr std::uint64_t kMaxHeaderChunk = 16u << 20;
// Entries of a super index read at a time (16 bytes each).
constexpr std::uint64_t kSuperIndexPiece = 4096;
// Chunk ids carry a two-digit stream number, so this cap stays within what an id can address.
constexpr int kMaxStreams = 64;

// RIFF chunks start on even offsets: a 5-byte body takes 6 bytes, a 6-byte body stays 6. The
// stored size does not count the pad byte.
std::uint64_t padded(std::uint64_t n) { return n + (n & 1); }

// Stops at the first zero byte or at the end of the buffer, so the stored text need not be
// terminated.
std::string text_of(const std::vector<std::uint8_t>& b) {
  std::size_t n = 0;
  while (n < b.size() && b[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(b.data()), n);
}

// Tests the last two characters of an id. They sit in the upper 16 bits because a FOURCC keeps its
// first character in the lowest byte.
bool is_two_chars(FOURCC id, char a, char b) { return char(id >> 16 & 0xFF) == a && char(id >> 24 & 0xFF) == b; }

}  // namespace

// Reads the first two characters as a decimal number: "01wb" gives 1, "12dc" gives 12. Ids such as
// "LIST" give -1, which callers take as belonging to no stream.
int AviStreamOfChunk(FOURCC id) {
  char a = char(id & 0xFF), b = char(id >> 8 & 0xFF);
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

AviReadStatus AviCheckSignature(const std::filesystem::path& path) {
  std::FILE* f = platform::core::fopen_regular_file(path, "rb");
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

// The offset is compared with the file size first, so the subtraction cannot wrap below zero. An
// empty range inside the file succeeds without touching the buffer. No reason is recorded here;
// callers that refuse the file over it set one themselves.
bool AviRiffReader::read_at(std::uint64_t offset, void* buffer, std::uint64_t size) {
  if (file_ == nullptr || offset > contents_.file_size || size > contents_.file_size - offset) return false;
  if (size == 0) return true;
  if (fseeko(file_, off_t(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, file_) == size;
}

// The size is checked against both the header limit and the file before the resize, so a false
// size field cannot cause a huge allocation. Unlike read_at, it records a reason when it fails.
bool AviRiffReader::read_block(std::uint64_t offset, std::uint64_t size, std::vector<std::uint8_t>& out) {
  if (size > kMaxHeaderChunk || offset > contents_.file_size || size > contents_.file_size - offset)
    return fail("chunk beyond the end of the file");
  out.resize(size);
  return read_at(offset, out.data(), size) || fail("short read");
}

// Can be called again on the same object: the previous file is closed and everything gathered from
// it is dropped first. The reset has to precede read_file, whose passes append to contents_ and
// part_movi_.
AviReadStatus AviRiffReader::open(const std::filesystem::path& path) {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  contents_ = AviContents{};
  movi_start_ = movi_end_ = 0;
  part_movi_.clear();
  why_.clear();
  AviReadStatus status;
  try {
    status = read_file(path);
  } catch (const std::bad_alloc&) {
    // Every count is bounded by the file's size; a file that still does not fit is refused, not a crash.
    contents_ = AviContents{};
    status = AviReadStatus::Damaged;
    why_ = "out of memory while indexing";
  }
  if (status != AviReadStatus::Ok)
    platform::core::trace(platform::core::TraceArea::Avi, "%s refused: %s", path.c_str(), why_.c_str());
  return status;
}

AviReadStatus AviRiffReader::read_file(const std::filesystem::path& path) {
  auto refuse = [&](AviReadStatus status, const char* why) {
    why_ = why;
    return status;
  };
  file_ = platform::core::fopen_regular_file(path, "rb");
  if (file_ == nullptr) return refuse(AviReadStatus::CannotOpen, "cannot open");
  if (fseeko(file_, 0, SEEK_END) != 0) return refuse(AviReadStatus::CannotOpen, "cannot seek");
  contents_.file_size = std::uint64_t(ftello(file_));
  std::uint8_t head[12];
  if (!read_at(0, head, 12)) return refuse(AviReadStatus::ShortRead, "shorter than a RIFF header");
  if (load_le32(head) != kRiff || load_le32(head + 8) != kAvi)
    return refuse(AviReadStatus::NotAvi, "no RIFF AVI signature");
  // A RIFF size beyond the file (a file cut short) is walked as far as the file goes.
  std::uint64_t end = 8 + std::uint64_t(load_le32(head + 4));
  // read_at would refuse reads past the file's end, so clipping here lets a truncated recording
  // end the walk normally instead of as a short read.
  if (end > contents_.file_size) end = contents_.file_size;
  if (!walk_top(12, end)) return AviReadStatus::Damaged;
  // A main header that itself declares zero streams is accepted with an empty list.
  if (contents_.streams.empty() && contents_.main.streams != 0)
    return refuse(AviReadStatus::Damaged, "no stream headers");
  // The next part starts after the declared, padded size: a size field of 1001 gives 8 + 1002 =
  // 1010. If the file was cut short, this lies past its end and the walk finds nothing.
  walk_riff_parts(8 + padded(load_le32(head + 4)));
  // The OpenDML index covers every part; "idx1" only the first.
  const OdmlIndex odml = read_odml_index();
  if (odml == OdmlIndex::kRefused) return AviReadStatus::Damaged;
  // The slow scan runs only when neither index gave samples, otherwise each sample would be listed
  // twice. The added 4 skips the 'movi' type field, at which the stored start offsets point.
  if (odml == OdmlIndex::kNone && !contents_.has_index) {
    if (movi_end_ > movi_start_) walk_movi(movi_start_ + 4, movi_end_, 0);
    for (const auto& [begin, stop] : part_movi_) walk_movi(begin + 4, stop, 0);
  }
  return AviReadStatus::Ok;
}

// Visits the chunks between pos and end without descending into lists. The callback sees the size
// as stored, so it must check for itself that the body fits. It may read elsewhere in the file,
// since read_at seeks before every read.
AviRiffReader::ChunkWalk AviRiffReader::walk_chunks(std::uint64_t pos, std::uint64_t end,
                                                    const std::function<ChunkStep(const Chunk&)>& step) {
  // Fewer than 8 bytes left cannot hold a chunk header, so such a tail ends the walk without an
  // error. Sizes are 32-bit and positions 64-bit, so the sums do not overflow, and every step
  // advances at least 8 bytes.
  while (pos + 8 <= end) {
    std::uint8_t h[8];
    if (!read_at(pos, h, 8)) return ChunkWalk::kShortRead;
    const Chunk c{load_le32(h), pos, load_le32(h + 4), pos + 8};
    const ChunkStep next = step(c);
    if (next == ChunkStep::kFail) return ChunkWalk::kFailed;
    if (next == ChunkStep::kEnd) break;
    pos = c.body + padded(c.size);
  }
  return ChunkWalk::kEnded;
}

// Turns the walk's result into a bool. Only a short read needs a reason set here; a callback that
// fails has recorded its own.
bool AviRiffReader::walk_list(std::uint64_t pos, std::uint64_t end,
                              const std::function<ChunkStep(const Chunk&)>& step) {
  const ChunkWalk w = walk_chunks(pos, end, step);
  if (w == ChunkWalk::kShortRead) return fail("short read");
  return w == ChunkWalk::kEnded;
}

bool AviRiffReader::walk_top(std::uint64_t pos, std::uint64_t end) {
  bool seen_hdrl = false;
  std::uint64_t index_at = 0, index_size = 0;
  const bool walked = walk_list(pos, end, [&](const Chunk& c) {
    const FOURCC id = c.id;
    const std::uint64_t size = c.size, body = c.body;
    // Clipped so that a movie list or index running past the end is still used as far as it goes.
    std::uint64_t body_end = body + size > end ? end : body + size;
    if (id == kList && size >= 4) {
      std::uint8_t h[4];
      if (!read_at(body, h, 4)) return step_of(fail("short read"));
      FOURCC type = load_le32(h);
      if (type == kHdrl) {
        // The header list gets no such leeway: a cut one refuses the file, while a cut movie list
        // is kept.
        if (body + size > end) return step_of(fail("header list beyond the end of the file"));
        if (!walk_hdrl(body + 4, body_end)) return ChunkStep::kFail;
        seen_hdrl = true;
      } else if (type == kMovi) {
        // Points at the 'movi' type field, not at the first chunk, because "idx1" offsets count
        // from there.
        movi_start_ = body;
        movi_end_ = body_end;
      } else if (type == kInfo) {
        walk_info(body + 4, body_end);
      }
    } else if (id == kIdx1) {
      // Only noted for now. Reading it needs the movie list's position and the stream records, so
      // it waits until the whole part has been walked.
      index_at = body;
      index_size = body_end - body;
    } else if (id == kDisp && size >= 4 && body + size <= end) {
      std::uint8_t t[4];
      if (!read_at(body, t, 4)) return step_of(fail("short read"));
      DWORD type = load_le32(t);
      auto& slot = type == 8 ? contents_.disp_picture : type == 1 ? contents_.disp_text : contents_.disp_picture;
      // The first chunk of each kind wins; later ones and other types are skipped. The 4-byte type
      // in front is not part of the stored data.
      if ((type == 8 || type == 1) && !slot) {
        std::vector<std::uint8_t> b;
        if (!read_block(body + 4, size - 4, b)) return ChunkStep::kFail;
        slot = std::move(b);
      }
    }
    // A chunk running past the end (a file cut short) is the last one walked.
    return body + size > end ? ChunkStep::kEnd : ChunkStep::kNext;
  });
  if (!walked) return false;
  if (!seen_hdrl) return fail("no header list");
  // One entry takes 16 bytes, so a shorter index holds nothing. Without a movie list there is no
  // base for its offsets, and the chunk is ignored.
  if (index_size >= 16 && movi_start_ != 0) return read_index(index_at, index_size);
  return true;
}

bool AviRiffReader::walk_hdrl(std::uint64_t pos, std::uint64_t end) {
  bool seen_avih = false;
  const bool walked = walk_list(pos, end, [&](const Chunk& c) {
    const FOURCC id = c.id;
    const std::uint64_t size = c.size, body = c.body;
    if (body + size > end) return step_of(fail("header chunk beyond its list"));
    if (id == kAvih) {
      // The last field read below ends at byte 40.
      if (size < 40) return step_of(fail("main header too short"));
      std::vector<std::uint8_t> b;
      if (!read_block(body, size, b)) return ChunkStep::kFail;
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
      std::uint8_t h[4];
      if (!read_at(body, h, 4)) return step_of(fail("short read"));
      FOURCC type = load_le32(h);
      if (type == kStrl && !walk_strl(body + 4, body + size)) return ChunkStep::kFail;
      // 16 bytes is the least that holds the list type (4), the inner chunk header (8) and the
      // count (4). Only the first chunk of the list is looked at.
      if (type == kOdml && size >= 16) {
        // "dmlh": the frame count of all parts (the main header counts only the first).
        std::uint8_t d[12];
        // The larger count wins: 300 in the main header and 900 here gives 900. A failed read
        // leaves the main header's count as it was.
        if (read_at(body + 4, d, 12) && load_le32(d) == kDmlh && load_le32(d + 4) >= 4)
          contents_.main.total_frames = std::max<DWORD>(contents_.main.total_frames, load_le32(d + 8));
      }
    } else if (id == kIsmp || id == kRlnm) {
      std::vector<std::uint8_t> b;
      if (!read_block(body, size, b)) return ChunkStep::kFail;
      (id == kIsmp ? contents_.timecode : contents_.reel_name) = text_of(b);
    }
    return ChunkStep::kNext;
  });
  if (!walked) return false;
  return seen_avih || fail("no main header");
}

bool AviRiffReader::walk_strl(std::uint64_t pos, std::uint64_t end) {
  if (contents_.streams.size() >= kMaxStreams) return fail("too many streams");
  // Filled locally and appended only when the whole list has been read. The position in
  // contents_.streams is the stream's number, so the order of these lists decides which chunk ids
  // belong to it.
  AviStreamRecord s;
  bool seen_strh = false;
  const bool walked = walk_list(pos, end, [&](const Chunk& c) {
    const FOURCC id = c.id;
    const std::uint64_t size = c.size, body = c.body;
    if (body + size > end) return step_of(fail("stream chunk beyond its list"));
    if (id == kStrh) {
      if (size < 48) return step_of(fail("stream header too short"));
      std::vector<std::uint8_t> b;
      if (!read_block(body, size, b)) return ChunkStep::kFail;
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
      // Headers of 48 to 55 bytes are accepted and leave the rectangle at its default. The casts
      // keep the sign: 0xFFF8 becomes -8.
      if (size >= 56) {
        // The rectangle is four 16-bit values in most writers' files.
        i.rcFrame = RECT{std::int16_t(load_le16(&b[48])), std::int16_t(load_le16(&b[50])),
                         std::int16_t(load_le16(&b[52])), std::int16_t(load_le16(&b[54]))};
      }
      seen_strh = true;
    } else if (id == kStrf) {
      if (!read_block(body, size, s.format)) return ChunkStep::kFail;
    } else if (id == kStrd) {
      if (!read_block(body, size, s.state)) return ChunkStep::kFail;
    } else if (id == kIndx && size >= 24) {
      // Bounded as every header chunk is, though it is read a piece at a time.
      if (size > kMaxHeaderChunk || body > contents_.file_size || size > contents_.file_size - body)
        return step_of(fail("chunk beyond the end of the file"));
      std::uint8_t head[24];
      if (!read_at(body, head, sizeof head)) return step_of(fail("short read"));
      std::uint16_t longs = load_le16(&head[0]);
      std::uint8_t type = head[3];
      std::uint64_t count = load_le32(&head[4]);
      if (type == kIndexOfIndexes && longs == 4) {
        // Read a piece at a time, never the whole super index: it may name one part a million times, and
        // a name that repeats the one before it is dropped at once.
        count = std::min<std::uint64_t>(count, (size - 24) / 16);
        // Allocated once for the largest piece. A count of 10000 is read as 4096, 4096 and 1808
        // entries.
        std::vector<std::uint8_t> piece(std::min<std::uint64_t>(count, kSuperIndexPiece) * 16);
        for (std::uint64_t i = 0; i < count;) {
          const std::uint64_t n = std::min<std::uint64_t>(count - i, kSuperIndexPiece);
          if (!read_at(body + 24 + i * 16, piece.data(), n * 16)) return step_of(fail("short read"));
          for (std::uint64_t k = 0; k < n; ++k) {
            const std::uint8_t* e = &piece[k * 16];
            // Only the 64-bit offset is taken from an entry; its other 8 bytes are passed over, as
            // read_standard_index relies on the part's own header.
            const std::uint64_t off = std::uint64_t(load_le32(e)) | std::uint64_t(load_le32(e + 4)) << 32;
            if (s.odml_parts.empty() || s.odml_parts.back() != off) s.odml_parts.push_back(off);
          }
          i += n;
        }
      } else if (type == kIndexOfChunks && longs == 2) {
        // This chunk is itself a standard index, so the stream gets one part pointing at it. c.pos
        // is the chunk header, which is where read_standard_index starts reading.
        s.odml_parts.push_back(c.pos);
        s.odml_direct = true;
      }
    }
    return ChunkStep::kNext;
  });
  if (!walked) return false;
  if (!seen_strh) return fail("stream list without header");
  contents_.streams.push_back(std::move(s));
  return true;
}

bool AviRiffReader::walk_info(std::uint64_t pos, std::uint64_t end) {
  // Its refusals stay silent: the info list is read for the subject only.
  return walk_chunks(pos, end, [&](const Chunk& c) {
           if (c.body + c.size > end) return ChunkStep::kFail;
           // Only the first subject is kept, even if it is empty.
           if (c.id == kIsbj && !contents_.subject) {
             std::vector<std::uint8_t> b;
             if (!read_block(c.body, c.size, b)) return ChunkStep::kFail;
             contents_.subject = text_of(b);
           }
           return ChunkStep::kNext;
         }) == ChunkWalk::kEnded;
}

// Appends samples in file order, for files without a usable index. It returns nothing: a short
// read or a cut chunk just ends the scan, and the samples found so far stay.
void AviRiffReader::walk_movi(std::uint64_t pos, std::uint64_t end, int depth) {
  walk_chunks(pos, end, [&](const Chunk& c) {
    const FOURCC id = c.id;
    const std::uint64_t size = c.size;
    if (c.body + size > end) return ChunkStep::kEnd;  // a chunk cut short ends the walk: what came before is kept
    // Enters lists such as 'rec ' one level deep, skipping 8 header bytes and the 4-byte type. The
    // depth limit keeps nested lists in a damaged file from driving the recursion.
    if (id == kList && size >= 4 && depth == 0) {
      walk_movi(c.pos + 12, c.body + size, depth + 1);
    } else if (int n = AviStreamOfChunk(id); n >= 0 && std::size_t(n) < contents_.streams.size()) {
      AviStreamRecord& s = contents_.streams[std::size_t(n)];
      if (is_two_chars(id, 'p', 'c')) {
        // Palette chunks are counted but not listed, so they do not shift the numbering of the
        // frames.
        ++s.palette_changes;
      } else {
        // Without an index every video sample is taken for a key frame only when the stream has no compressor.
        bool key = s.info.fccType != streamtypeVIDEO || s.samples.empty();
        s.samples.push_back({c.body, std::uint32_t(size), key});
        if (is_two_chars(id, 'w', 'b')) contents_.totals.audio_bytes += size;
        else contents_.totals.video_bytes += size;
      }
    }
    return ChunkStep::kNext;
  });
}

// Collects the movie lists of the 'AVIX' parts behind the first one, for use if no index serves.
// It stops quietly at the first thing that is not such a part, keeping what it has.
void AviRiffReader::walk_riff_parts(std::uint64_t pos) {
  while (pos + 12 <= contents_.file_size) {
    std::uint8_t h[12];
    if (!read_at(pos, h, 12) || load_le32(h) != kRiff || load_le32(h + 8) != kAvix) return;
    std::uint64_t end = std::min<std::uint64_t>(pos + 8 + load_le32(h + 4), contents_.file_size);
    for (std::uint64_t p = pos + 12; p + 12 <= end;) {
      std::uint8_t c[12];
      if (!read_at(p, c, 12)) return;
      std::uint64_t size = load_le32(c + 4);
      // p + 8 is the list's type field, the same convention as movi_start_, so read_file can treat
      // both alike. The end is clipped to the part.
      if (load_le32(c) == kList && load_le32(c + 8) == kMovi)
        part_movi_.emplace_back(p + 8, std::min<std::uint64_t>(p + 8 + size, end));
      p += 8 + padded(size);
    }
    pos += 8 + padded(load_le32(h + 4));
  }
}

AviRiffReader::PartRead AviRiffReader::read_standard_index(std::uint64_t at, std::vector<AviSampleRef>& out,
                                                           std::uint64_t& room) {
  // "ix##": 8-byte chunk header, 24-byte index header with a 64-bit base, then offset and size per chunk.
  // The chunk's own size counts, not the one the super index gives for it; only the entries it holds are read.
  std::uint8_t head[32];
  if (!read_at(at, head, sizeof head)) return PartRead::kUnreadable;
  std::uint64_t size = 8 + std::uint64_t(load_le32(head + 4));
  // Compared by subtraction, so that a large 64-bit offset from the super index cannot overflow a
  // sum.
  if (size < 32 || size > contents_.file_size || at > contents_.file_size - size) return PartRead::kUnreadable;
  if (load_le16(&head[8]) != 2 || head[11] != kIndexOfChunks) return PartRead::kUnreadable;
  // A chunk size field of 104 gives size 112 and room for (112 - 32) / 8 = 10 entries; a larger
  // stored count is cut to that.
  std::uint64_t count = std::min<std::uint64_t>(load_le32(&head[12]), (size - 32) / 8);
  // room is shared by all parts of all streams and shrinks with each one. Checking it before
  // allocating bounds the memory that overlapping parts could otherwise claim.
  if (count > room) return PartRead::kTooMany;
  room -= count;
  std::uint64_t base = std::uint64_t(load_le32(&head[20])) | std::uint64_t(load_le32(&head[24])) << 32;
  std::vector<std::uint8_t> b(count * 8);
  if (!read_at(at + 32, b.data(), b.size())) return PartRead::kUnreadable;
  out.reserve(out.size() + count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &b[i * 8];
    std::uint64_t off = base + load_le32(e);
    std::uint32_t raw = load_le32(e + 4);
    // The top bit marks a sample that is not a key frame, the rest is its length: 0x80000400 is
    // 1024 bytes, not a key frame.
    std::uint32_t len = raw & 0x7FFFFFFFu;
    // Offsets point at the data, behind the chunk header; a chunk outside the file stays, empty.
    bool damaged = off < 8 || off > contents_.file_size || len > contents_.file_size - off;
    out.push_back({off, damaged ? 0u : len, (raw & 0x80000000u) == 0, damaged});
  }
  return PartRead::kRead;
}

// Gathers samples from every named part before changing any stream. kNone therefore leaves the
// "idx1" samples in place for read_file to fall back on, while kRefused makes it reject the file.
AviRiffReader::OdmlIndex AviRiffReader::read_odml_index() {
  // Every part named, in the order the streams' super indexes give them: (stream, position in its list).
  std::vector<std::pair<std::uint32_t, std::uint32_t>> named;
  for (std::size_t n = 0; n < contents_.streams.size(); ++n)
    for (std::size_t k = 0; k < contents_.streams[n].odml_parts.size(); ++k)
      named.emplace_back(std::uint32_t(n), std::uint32_t(k));
  if (named.empty()) return OdmlIndex::kNone;
  auto offset_of = [&](std::uint32_t order) {
    return contents_.streams[named[order].first].odml_parts[named[order].second];
  };
  // A part named twice (by one super index or by two) lists the same samples: only its first naming is read.
  std::vector<bool> repeated(named.size(), false);
  {
    std::vector<std::uint32_t> by_offset(named.size());
    for (std::uint32_t i = 0; i < by_offset.size(); ++i) by_offset[i] = i;
    // The stable sort keeps equal offsets in naming order, so the first naming stays unmarked.
    // Offsets 500, 900, 500 sort as positions 0, 2, 1, and position 2 is marked as the repeat.
    std::stable_sort(by_offset.begin(), by_offset.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return offset_of(a) < offset_of(b); });
    for (std::size_t i = 1; i < by_offset.size(); ++i)
      if (offset_of(by_offset[i]) == offset_of(by_offset[i - 1])) repeated[by_offset[i]] = true;
  }
  // Every entry of a standard index takes 8 bytes of the file, so the file holds at most that many samples.
  std::uint64_t room = contents_.file_size / 8;
  std::vector<std::vector<AviSampleRef>> samples(contents_.streams.size());
  for (std::uint32_t order = 0; order < named.size(); ++order) {
    if (repeated[order]) continue;
    switch (read_standard_index(offset_of(order), samples[named[order].first], room)) {
      case PartRead::kRead: break;
      case PartRead::kUnreadable: return OdmlIndex::kNone;  // "idx1" or the movie lists serve instead
      case PartRead::kTooMany: fail("the index names more samples than the file can hold"); return OdmlIndex::kRefused;
    }
  }
  AviIndexTotals totals;
  for (std::size_t n = 0; n < contents_.streams.size(); ++n) {
    auto& s = contents_.streams[n];
    if (s.odml_parts.empty()) continue;  // such a stream keeps what "idx1" gave it
    // Replaces the "idx1" samples instead of adding to them, since both indexes describe the first
    // part.
    s.samples = std::move(samples[n]);
  }
  for (const auto& s : contents_.streams)
    for (const auto& r : s.samples)
      (s.info.fccType == streamtypeAUDIO ? totals.audio_bytes : totals.video_bytes) += r.size;
  // Summed afresh over all streams, as the totals from "idx1" covered samples that may just have
  // been replaced. Damaged samples count as zero here.
  contents_.totals = totals;
  contents_.has_index = true;
  return OdmlIndex::kRead;
}

// Turns "idx1" into sample lists. A trailing piece shorter than 16 bytes is ignored.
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
      // Only the first entry that is not 'rec ' is probed. With movi_start_ at 2000 and an offset
      // of 2004, finding the same id at byte 2004 means the offsets are absolute; otherwise an
      // offset of 4 means 2000 + 4.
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
    // 'rec ' entries and those flagged as lists describe groups of chunks, not samples.
    if (id == kRec || (flags & 1)) continue;
    // Totals use the length the entry states, and are added before the stream number is checked.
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
    bool damaged = off + 8 + len > contents_.file_size;
    // The entry points at the chunk header, so the data starts 8 bytes later: offset 4 with base
    // 2000 gives 2012.
    s.samples.push_back({off + 8, damaged ? 0u : len, (flags & AVIIF_KEYFRAME) != 0, damaged});
  }
  contents_.has_index = true;
  return true;
}

}  // namespace platform::vfw
