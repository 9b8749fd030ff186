// Our reader of AVI files (RIFF 'AVI ' and the 'AVIX' parts of OpenDML files): the main header, the streams
// with their headers and formats, every sample's place from the OpenDML index ("indx" and its "ix##" chunks),
// else "idx1", else from walking the "movi" lists, and the extra chunks the
// video plug-in reads itself ("DISP", "INFO"/"ISBJ", "ISMP", "RLNM"). Every size is checked in 64 bits
// against the bytes the file has before anything is read or allocated, and no more samples are taken than
// the file has index entries for (an OpenDML part named many times is read once); a damaged file gives a
// reason, and one that still does not fit in memory is refused as damaged.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vfw/vfw_types.h"

namespace platform::vfw {

constexpr FOURCC streamtypeAUDIO = mmioFOURCC('a', 'u', 'd', 's');

struct AviSampleRef {
  std::uint64_t offset = 0;  // file offset of the sample's data (behind its 8-byte chunk header)
  std::uint32_t size = 0;
  bool key = false;
  bool damaged = false;  // the index points outside the file: the sample is kept, empty, so numbering holds
};

struct AviStreamRecord {
  AVISTREAMINFO info;
  std::vector<std::uint8_t> format;       // "strf" as stored
  std::vector<std::uint8_t> state;        // "strd", when present
  std::vector<AviSampleRef> samples;      // video: one per frame; audio: one per chunk
  std::uint32_t palette_changes = 0;      // "xxpc" chunks of this stream
  std::vector<std::uint64_t> odml_parts;  // "indx": where the standard index chunks ("ix##") of an OpenDML file are
  bool odml_direct = false;               // "indx" is itself a standard index (in odml_parts as one part)
};

struct AviIndexTotals {
  std::uint64_t video_bytes = 0;  // entries neither "rec " nor "..pc" nor "..wb"
  std::uint64_t audio_bytes = 0;  // entries ending in "wb"
};

struct AviMainHeader {
  DWORD micro_sec_per_frame = 0;
  DWORD max_bytes_per_sec = 0;
  DWORD flags = 0;
  DWORD total_frames = 0;
  DWORD initial_frames = 0;
  DWORD streams = 0;
  DWORD suggested_buffer = 0;
  DWORD width = 0;
  DWORD height = 0;
};

struct AviContents {
  std::uint64_t file_size = 0;
  AviMainHeader main;
  std::vector<AviStreamRecord> streams;
  bool has_index = false;
  AviIndexTotals totals;
  std::optional<std::vector<std::uint8_t>> disp_picture;  // first "DISP" of type 8, without the type
  std::optional<std::vector<std::uint8_t>> disp_text;     // first "DISP" of type 1, without the type
  std::optional<std::string> subject;                     // "INFO" / "ISBJ"
  std::optional<std::string> timecode;                    // "ISMP" in "hdrl"
  std::optional<std::string> reel_name;                   // "RLNM" in "hdrl"
};

enum class AviReadStatus { Ok, CannotOpen, ShortRead, NotAvi, Damaged };

// Only the first 12 bytes: "RIFF", a size, "AVI ".
AviReadStatus AviCheckSignature(const std::filesystem::path& path);

class AviRiffReader {
 public:
  AviRiffReader() = default;
  AviRiffReader(const AviRiffReader&) = delete;
  AviRiffReader& operator=(const AviRiffReader&) = delete;
  ~AviRiffReader();

  AviReadStatus open(const std::filesystem::path& path);
  const AviContents& contents() const { return contents_; }
  const std::string& why() const { return why_; }
  // Reads `size` bytes at `offset` (checked against the file); false on a short read.
  bool read_at(std::uint64_t offset, void* buffer, std::uint64_t size);

 private:
  // One chunk of a list: its id, where its header starts, its size and where its body starts.
  struct Chunk {
    FOURCC id;
    std::uint64_t pos, size, body;
  };
  // What a list's walk does after a chunk: the next one, stop there, or give up (the reason already set).
  enum class ChunkStep { kNext, kEnd, kFail };
  enum class ChunkWalk { kEnded, kShortRead, kFailed };
  static ChunkStep step_of(bool ok) { return ok ? ChunkStep::kNext : ChunkStep::kFail; }
  // The chunks from `begin` up to `end` in order, each header read once, each body skipped padded.
  ChunkWalk walk_chunks(std::uint64_t begin, std::uint64_t end, const std::function<ChunkStep(const Chunk&)>& step);
  // The same, a short read refused as such; true when the walk got to its end.
  bool walk_list(std::uint64_t begin, std::uint64_t end, const std::function<ChunkStep(const Chunk&)>& step);
  bool walk_top(std::uint64_t begin, std::uint64_t end);
  bool walk_hdrl(std::uint64_t begin, std::uint64_t end);
  bool walk_strl(std::uint64_t begin, std::uint64_t end);
  bool walk_info(std::uint64_t begin, std::uint64_t end);
  void walk_movi(std::uint64_t begin, std::uint64_t end, int depth);
  bool read_index(std::uint64_t begin, std::uint64_t size);
  void walk_riff_parts(std::uint64_t from);
  // The OpenDML index: none (or unreadable: the other indexes serve), read, or refused (the reason set).
  enum class OdmlIndex { kNone, kRead, kRefused };
  OdmlIndex read_odml_index();
  // One "ix##" part appended to `out`; `room` is how many more samples the file can hold.
  enum class PartRead { kRead, kUnreadable, kTooMany };
  PartRead read_standard_index(std::uint64_t at, std::vector<AviSampleRef>& out, std::uint64_t& room);
  // open() without its clean start and trace; every status but Ok leaves the reason in why_.
  AviReadStatus read_file(const std::filesystem::path& path);
  bool read_block(std::uint64_t offset, std::uint64_t size, std::vector<std::uint8_t>& out);
  bool fail(const std::string& why);

  std::FILE* file_ = nullptr;
  AviContents contents_;
  std::uint64_t movi_start_ = 0;  // offset of the 'movi' type field
  std::uint64_t movi_end_ = 0;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> part_movi_;  // 'movi' lists of the 'AVIX' parts
  std::string why_;
};

// Stream number of a chunk identifier "NNxx", or -1.
int AviStreamOfChunk(FOURCC id);

}  // namespace platform::vfw
