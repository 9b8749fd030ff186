// kvSaveVideo of the AVI plug-in: frames and audio pulled from the host through KvSaveProc, compressed or
// reduced through PAL, and written by the plug-in's own RIFF writer with the chunks its reader looks for
// ("DISP", "INFO"/"ISBJ", "ISMP", "RLNM"), optional interleaving, CD-ROM padding and data-rate control.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "common/packed_dib.h"
#include "palette/pal_api.h"
#include "platform/core/byte_codec.h"
#include "platform/core/handle_table.h"
#include "platform/core/mul_div.h"
#include "platform/vfw/audio_codec.h"
#include "platform/vfw/video_encoder.h"
#include "platform/win/global_memory.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/k32comm/winaid.h"
#include "platform/win/win_window.h"
#include "plugins/aviplug/avi_chunk_writer.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"

namespace aviplug {

using namespace platform::win;
using platform::core::store_le16;
using platform::core::store_le32;

namespace {

// Writes an AVI file from frames and audio that it asks the host for message by message.
// save_video fills a Run, the state the helpers share, settles the formats, writes provisional
// headers and opens the "movi" list. run_slots then takes each frame through view_frame, palette
// reduction and compress to write_data_chunk, which also notes the chunk for the index.
// finish_file closes the list, adds index and extras, and writes the headers again over the first
// ones with the real counts, so both must have the same length. After any result but 1 the file is
// discarded.
constexpr std::uint32_t kMovieData = 4096;  // the first chunk of "movi" starts here

using platform::core::mul_div;

// What write_data_chunk notes about a chunk for write_index. `present` tells a chunk that was
// never written from one written with no data.
struct IndexRecord {
  std::uint32_t id = 0;
  std::uint32_t flags = 0;
  std::uint32_t offset = 0;  // from the 'movi' type field
  std::uint32_t size = 0;
  bool present = false;
};

// The chunks written in one pass of run_slots. `first` and `bytes` let write_index work out the
// place and size of the "rec " list around them; `bytes` of 0 means that no chunk has been written
// yet, since even an empty chunk adds 8.
struct Slot {
  IndexRecord palette, video, audio;
  std::uint64_t first = 0;  // file offset of the slot's first chunk
  std::uint32_t bytes = 0;  // even-padded sizes of its chunks, headers included
};

// A view into a DIB that belongs to someone else: nothing is copied, so it is good only as long as
// the host's or the spool's buffer behind it.
struct Frame {
  BITMAPINFOHEADER header;
  const std::uint8_t* colours = nullptr;
  std::uint32_t colour_count = 0;
  const std::uint8_t* bits = nullptr;
  std::uint64_t image = 0;
};

// The state of one save. The raw pointers `opts` and `pair` lead into blocks that save_video keeps
// locked until it returns.
struct Run {
  vio::KvSaveInfo* job = nullptr;
  vio::KvSaveProc proc = nullptr;
  HWND owner = nullptr;
  KvSaveOptions* opts = nullptr;
  FormatPair* pair = nullptr;
  AviChunkWriter out;
  bool video = false, audio = false, reduce = false, interleave = false, rec_lists = false, armed = false;
  // `slots` is `frames` plus `initial`, the slots at the start that carry no picture so that audio
  // runs ahead.
  std::int32_t frames = 0, initial = 0, slots = 0;
  std::uint32_t rate = 0;  // frames per second times 1000
  std::vector<Slot> table;
  // Used when audio is not interleaved: one chunk before the first slot holds the whole sound.
  IndexRecord all_audio;
  std::uint64_t movi_at = 0, movi_type = 0;
  std::uint32_t largest_video = 0, largest_audio = 0;
  std::vector<std::uint8_t> output_format;  // header and colour table, or the compressor's format
  std::vector<std::uint8_t> codec_state;    // the compressor's state data ("strd")
  std::unique_ptr<platform::vfw::VideoEncoder> encoder;
  // The 1024-byte colour table of the last frame, against which track_palette compares the next
  // one.
  std::vector<std::uint8_t> previous_colours;
  // The first flag means that palette_record waits to be written before the current frame; the
  // second stays set and puts the palette flag into the final stream header.
  bool palette_changed = false, palette_ever_changed = false;
  std::vector<std::uint8_t> palette_record;
  std::vector<std::uint8_t> reduced, frame24;
  bool heap = false;
  // The optimised palette's spool: the frames the palette build pulled, kept for the save to read back.
  std::string spool_path;
  std::FILE* spool = nullptr;
  std::vector<std::uint8_t> spooled;                           // the 24-bit packed DIB of the frame read back
  WAVEFORMATEX audio_format;                                   // the chosen format, as written to "strf"
  std::vector<std::uint8_t> audio_extra;                       // its extra bytes
  WAVEFORMATEX deliver;                                        // the PCM the host delivers
  std::unique_ptr<platform::vfw::AudioEncoder> audio_encoder;  // none for PCM
  // The encoder is told of the end of the sound once; this keeps later calls of get_audio from
  // doing it again.
  bool audio_flushed = false;
  std::uint32_t samples_per_packet = 0;
  std::vector<std::uint8_t> audio_pending;
  // Frame numbers in ascending order: run_slots walks the list with a cursor that moves forward
  // only.
  std::vector<std::uint32_t> key_list;
  std::uint32_t video_budget = 0;  // per-frame budget B (0 none)
  std::uint32_t key_budget = 0;    // Bk of a temporal compressor (0 none)
  // Bytes by which frames ran over their budgets since the last cut; below zero it is credit for
  // later frames.
  std::int64_t budget_total = 0;
  // Byte counts of the latest slots, about one second of them, for the data rate shown to the host
  // and checked against the limit.
  std::deque<std::uint32_t> second;
  // Length of the provisional headers, which the final ones have to match.
  std::uint32_t header_bytes = 0;
  bool finished_early = false;
  std::int32_t slots_written = 0;
};

// The palette build's callback captures nothing and is given the job, not the Run, so it finds the
// Run here. This allows one optimised-palette save at a time; release_palette clears it.
Run* g_run = nullptr;

std::int32_t send(Run& r, std::int32_t code, std::int32_t a, std::int32_t b, void* data, void* out) {
  return r.proc(r.job, code, a, b, data, out);
}

// A frame handed over by the host: header, colour table and pixels, or pixels at the address that a 16- or
// 24-bit header carries in biClrImportant (a handle of kind Pixels here).
bool view_frame(const std::uint8_t* dib, Frame& f) {
  // Reads 40 bytes before anything is known about the block, so the caller's DIB must hold at
  // least a full header.
  if (dib == nullptr || !decode(std::span<const std::uint8_t>(dib, 40), f.header)) return false;
  const BITMAPINFOHEADER& h = f.header;
  if (h.biWidth <= 0 || h.biHeight == 0) return false;
  // The size of an uncompressed image follows from its dimensions; for compressed data biSizeImage
  // is the one source.
  f.image = h.biCompression == BI_RGB ? common::dib_image_bytes(h) : h.biSizeImage;
  // An 8-bit header with biClrUsed 0 has 256 colours and a 4-bit one 16; a count of 300 is held to
  // 256, which keeps the 1024-byte tables elsewhere from overflowing.
  f.colour_count = h.biBitCount <= 8 ? (h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 256) : (1u << h.biBitCount)) : 0;
  f.colours = dib + 40;
  f.bits = dib + 40 + 4 * f.colour_count;
  // 0 and 1 are left alone as ordinary values; a greater one is taken as a pixel handle, and the
  // frame is refused if it leads nowhere.
  if ((h.biBitCount == 16 || h.biBitCount == 24) && h.biClrImportant > 1) {
    f.bits = static_cast<const std::uint8_t*>(
        platform::core::handle_lookup(h.biClrImportant, platform::core::HandleKind::Pixels));
    if (f.bits == nullptr) return false;
  }
  return true;
}

std::vector<std::uint8_t> encode_header_bytes(const BITMAPINFOHEADER& h) {
  std::vector<std::uint8_t> b;
  encode(b, h);
  return b;
}

// Main header, stream headers, formats, ISMP and RLNM: the "hdrl" list, then JUNK to the "movi" list.
std::vector<std::uint8_t> headers(Run& r, std::uint32_t total_frames, std::uint32_t video_length,
                                  std::uint32_t audio_bytes) {
  std::vector<std::uint8_t> b;
  b.reserve(kMovieData);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
  };
  // RIFF chunks start at even offsets: data of odd length gets one zero byte behind it, which the
  // size field does not count.
  auto chunk = [&](std::uint32_t id, const std::vector<std::uint8_t>& data) {
    u32(id);
    u32(std::uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() & 1) b.push_back(0);
  };
  const auto& o = *r.opts;
  u32(fourcc("RIFF"));
  // The RIFF size is not known until the file is complete; finish_file fills it in.
  u32(0);
  u32(fourcc("AVI "));
  u32(fourcc("LIST"));
  std::size_t hdrl_size_at = b.size();
  u32(0);
  u32(fourcc("hdrl"));
  u32(fourcc("avih"));
  u32(56);
  // Microseconds per frame. `rate` is frames per second times 1000, so 25000 gives 1000000 * 1000
  // / 25000 = 40000.
  u32(std::uint32_t(mul_div(1000000, 1000, r.rate)));
  u32(std::uint32_t(o.data_rate) * 1024);
  u32(0);
  // 0x10 announces the index; 0x100 is added when audio and video share "rec " lists.
  u32(r.audio && r.rec_lists ? 0x110 : 0x10);
  u32(total_frames);
  u32(std::uint32_t(r.initial));
  u32(r.audio ? 2 : 1);
  u32(r.largest_video + r.largest_audio);
  u32(r.job->width);
  u32(r.job->height);
  for (int i = 0; i < 4; ++i) u32(0);
  // Video stream.
  std::size_t strl_at = b.size();
  u32(fourcc("LIST"));
  u32(0);
  u32(fourcc("strl"));
  u32(fourcc("strh"));
  // Twelve 32-bit units, two of the 16-bit fields making up one, and a frame rectangle of four
  // 32-bit zeros: 48 + 16 = 64 bytes. A field added or dropped has to change this number.
  u32(64);
  u32(fourcc("vids"));
  // The handler is named only when this save compresses; frames stored as they come get 0.
  u32(r.encoder ? o.fourcc : 0);
  u32(r.palette_ever_changed ? 0x10000 : 0);
  u16(0);
  u16(0);
  u32(0);
  // Scale and rate together give the frame rate: 25000 becomes 2500 over 100, or 25 frames a
  // second. The last digit of `rate` is lost in the division.
  u32(100);
  u32(r.rate / 10);
  u32(0);
  u32(video_length);
  u32(r.largest_video);
  u32(platform::vfw::quality_from_percent(o.quality));
  u32(0);
  for (int i = 0; i < 4; ++i) u32(0);
  chunk(fourcc("strf"), r.output_format);
  if (!r.codec_state.empty()) chunk(fourcc("strd"), r.codec_state);
  // A list's size leaves out its own identifier and size field, hence the 8.
  store_le32(&b[strl_at + 4], std::uint32_t(b.size() - strl_at - 8));
  if (r.audio) {
    const WAVEFORMATEX& w = r.audio_format;
    std::size_t at = b.size();
    u32(fourcc("LIST"));
    u32(0);
    u32(fourcc("strl"));
    u32(fourcc("strh"));
    u32(64);
    u32(fourcc("auds"));
    u32(0);
    u32(0);
    u16(0);
    u16(0);
    // Tells players how many frames the sound runs ahead of the picture.
    u32(std::uint32_t(r.initial));
    // The audio stream is timed in blocks: the scale is the bytes of a block and the rate the
    // bytes of a second, so the length below is counted in blocks too.
    u32(w.nBlockAlign);
    u32(w.nAvgBytesPerSec);
    u32(0);
    u32(w.nBlockAlign ? audio_bytes / w.nBlockAlign : 0);
    u32(r.largest_audio);
    u32(10000);
    u32(w.nBlockAlign);
    for (int i = 0; i < 4; ++i) u32(0);
    std::vector<std::uint8_t> f;
    encode(f, w);
    // PCM is written as the plain 16-byte format without the cbSize field; other formats keep it,
    // with their extra bytes behind.
    if (w.wFormatTag == 1) f.resize(16);
    else f.insert(f.end(), r.audio_extra.begin(), r.audio_extra.end());
    chunk(fourcc("strf"), f);
    store_le32(&b[at + 4], std::uint32_t(b.size() - at - 8));
  }
  const vio::KvTimecode& t = r.job->start_timecode;
  // A start time that is out of range or entirely zero is left out. Hours 1, minutes 2, seconds 3
  // and frames 4 become "01:02:03:04".
  if (t.hours >= 0 && t.hours <= 99 && t.minutes <= 60 && t.seconds <= 60 && t.frames <= 30 &&
      (t.hours | t.minutes | t.seconds | t.frames) != 0) {
    char text[32];
    int n = std::snprintf(text, sizeof text, "%.2d:%.2d:%.2d:%.2d", int(t.hours), t.minutes, t.seconds, t.frames);
    chunk(fourcc("ISMP"), std::vector<std::uint8_t>(text, text + n));
  }
  // The name may fill its array without a terminating zero, so its length is bounded by the array.
  std::size_t reel = strnlen(r.job->reel_name, sizeof r.job->reel_name);
  if (reel != 0) chunk(fourcc("RLNM"), std::vector<std::uint8_t>(r.job->reel_name, r.job->reel_name + reel));
  // hdrl_size_at points at the size field itself, so 4 is taken off here rather than 8.
  store_le32(&b[hdrl_size_at], std::uint32_t(b.size() - hdrl_size_at - 4));
  // JUNK so that "movi" starts at 4084 (its first chunk at 4096), or at the next such place.
  std::uint64_t movi = kMovieData - 12;
  while (b.size() + 8 > movi) movi += kMovieData;
  u32(fourcc("JUNK"));
  // The identifier just added already counts in b.size(), so 4 more for the size field remain.
  // With 500 bytes before the JUNK chunk this gives 4084 - 504 - 4 = 3576, and the block ends
  // exactly at 4084. This filler also absorbs small differences between the provisional and the
  // final headers.
  u32(std::uint32_t(movi - b.size() - 4));
  b.resize(movi, 0);
  return b;
}

// Appends a frame's 24-bit rows to the spool; every frame takes the same number of bytes.
bool spool_frame(Run& r, const std::uint8_t* dib) {
  Frame f;
  // Other depths or compressed data would break the fixed record size by which spooled_frame finds
  // a frame.
  if (!view_frame(dib, f) || f.header.biBitCount != 24 || f.header.biCompression != BI_RGB) return false;
  // Frames are simply appended, so reading back at q * bytes relies on the palette build asking
  // for each frame once and in order from 0.
  std::uint64_t bytes = dib_stride(r.job->width, 24) * r.job->height;
  if (f.image < bytes) return false;
  return std::fwrite(f.bits, 1, bytes, r.spool) == bytes;
}

// Frame q read back from the spool as a packed DIB; nullptr on a short read.
const std::uint8_t* spooled_frame(Run& r, std::int32_t q) {
  BITMAPINFOHEADER h = frame_header(r.job->width, r.job->height, 24);
  std::uint64_t bytes = dib_stride(r.job->width, 24) * r.job->height;
  r.spooled.clear();
  encode(r.spooled, h);
  r.spooled.resize(40 + bytes);
  // The seek does two things: it finds the record, and it is the step C demands between writing
  // and reading the same stream.
  if (fseeko(r.spool, off_t(std::uint64_t(q) * bytes), SEEK_SET) != 0 ||
      std::fread(r.spooled.data() + 40, 1, bytes, r.spool) != bytes)
    return nullptr;
  // The buffer belongs to the Run and is filled anew for the next frame.
  return r.spooled.data();
}

// Gets the 256 colours for the reduction into pair->output: built from the film's own frames for
// comm_pal 3, read from a file for 4, and otherwise one of the palettes PAL knows by number. It
// also allocates the 8-bit image that run_slots reduces into.
std::int32_t prepare_palette(Run& r) {
  try {
    r.reduced.assign(dib_stride(r.job->width, 8) * r.job->height, 0);
  } catch (const std::bad_alloc&) {
    return report(kErrMemory, kModuleWrite, 301);
  }
  BITMAPINFO* out = &r.pair->output;
  LONG result;
  if (r.opts->comm_pal == 3) {
    if (LONG h = pal_CreateNodeHeap(); h <= 0) return h;
    // Noted at once, so release_palette frees the heap on any later failure.
    r.heap = true;
    g_run = &r;
    if (!r.spool_path.empty()) {
      r.spool = std::fopen(r.spool_path.c_str(), "w+b");
      if (r.spool == nullptr) return report(kErrSpoolCreate, kModuleWrite, 303);
    }
    result = pal_GetOTCommPal(out, 0, r.frames - 1, -1, reinterpret_cast<std::intptr_t>(r.job),
                              [](std::intptr_t, LONG frame, const BYTE** dib) -> LONG {
                                // Each frame the palette build asks for is fetched from the host
                                // as 24-bit and, with a spool open, stored before the build sees
                                // it.
                                Run& run = *g_run;
                                if (run.spool != nullptr) {
                                  run.job->progress = std::uint32_t(std::ftell(run.spool));
                                  send(run, vio::kSaveProgress, 0, 0, nullptr, nullptr);
                                }
                                BITMAPINFO want{};
                                want.bmiHeader = frame_header(run.job->width, run.job->height, 24);
                                LONG got = send(run, vio::kSaveFrame, frame, 1, &want, dib);
                                // A frame that cannot be spooled is reported to the palette build
                                // as 0, the same as a stop by the host.
                                if (got > 0 && run.spool != nullptr && !spool_frame(run, *dib)) return 0;
                                return got;
                              });
    // Flushing here makes a full disk show up now, not as a short read in the middle of the save.
    if (result > 0 && r.spool != nullptr && std::fflush(r.spool) != 0) return report(kErrSpoolOpen, kModuleWrite, 305);
  } else if (r.opts->comm_pal == 4) {
    std::string file(r.opts->custom_pal_file, strnlen(r.opts->custom_pal_file, sizeof r.opts->custom_pal_file));
    result = pal_GetPal(out, file.c_str());
  } else {
    result = pal_GetCommPal(out, r.opts->comm_pal);
  }
  // PAL's positive results are folded into 1, because the caller takes anything else for a
  // failure.
  return result <= 0 ? result : 1;
}

// Can be called after any outcome: each resource is released only if it was taken, and the spool
// file is deleted as soon as it is closed.
void release_palette(Run& r) {
  if (r.spool != nullptr) {
    std::fclose(r.spool);
    r.spool = nullptr;
    std::remove(r.spool_path.c_str());
  }
  if (r.heap) pal_FreeNodeHeap();
  r.heap = false;
  g_run = nullptr;
}

// The output format for 8-bit output: header and the 256-entry colour table.
void set_output_8(Run& r, const std::uint8_t* colours, std::uint32_t count) {
  BITMAPINFOHEADER h = frame_header(r.job->width, r.job->height, 8);
  r.output_format = encode_header_bytes(h);
  // The table has 256 entries whatever `count` is. The placeholder palette and the first frame's
  // palette therefore give formats of equal length, and the headers keep their size.
  std::vector<std::uint8_t> table(1024, 0);
  std::memcpy(table.data(), colours, std::min<std::size_t>(count, 256) * 4);
  r.output_format.insert(r.output_format.end(), table.begin(), table.end());
  r.previous_colours = table;
}

// Fills output_format and, with compression chosen, opens the encoder and works out the budgets
// that compress keeps to.
std::int32_t compression_setup(Run& r) {
  if (r.opts->combo == 0) {
    if (r.opts->out_depth != 8)
      r.output_format = encode_header_bytes(frame_header(r.job->width, r.job->height, r.opts->out_depth));
    return 1;
  }
  using namespace platform::vfw;
  AVICOMPRESSOPTIONS o;
  o.fccType = ICTYPE_VIDEO;
  o.fccHandler = r.opts->fourcc;
  o.dwKeyFrameEvery = DWORD(r.opts->key_frame);
  o.dwQuality = platform::vfw::quality_from_percent(r.opts->quality);
  o.dwFlags = AVICOMPRESSF_KEYFRAMES | AVICOMPRESSF_FRAME_BY_FRAME;
  // The codec table supplies the flags that tell a temporal compressor from one that makes key
  // frames only.
  int index = codec_lookup(r.opts->fourcc);
  if (index < 0) return report(kErrCodec, kModuleCodecs, 301);
  // The state its configure dialog left goes to the compressor (and into "strd").
  o.lpParms = r.codec_state.empty() ? nullptr : r.codec_state.data();
  o.cbParms = DWORD(r.codec_state.size());
  bool temporal = (codec_table()[std::size_t(index)].flags & (kCodecTemporal | kCodecFastTemporal)) != 0;
  if (r.opts->check_data_rate) {
    // Bytes a second that are allowed, tolerance included: a data_rate of 250 with tolerance 0
    // gives 256000.
    std::int64_t n = mul_div(std::int64_t(r.opts->data_rate) * 1024, r.opts->tolerance + 100, 100);
    if (r.audio) n -= r.audio_format.nAvgBytesPerSec;
    // A floor of 1 keeps the unsigned budgets below from wrapping round.
    if (n < 1) n = 1;
    // Bytes a second shared among the frames of a second: 256000 at 25 frames a second is 10240 a
    // frame.
    r.video_budget = std::uint32_t(mul_div(n, 1000, r.rate));
    std::int64_t f = r.rate;
    // A key frame may take three times Bk, so each one costs two shares more. At 25 frames a
    // second with a key frame every 25, that makes 25 + 2 = 27 shares, and 256000 / 27 gives a Bk
    // of 9481.
    if (temporal) r.key_budget = std::uint32_t(mul_div(n, 1000, f + f / r.opts->key_frame * 2));
    // A compressor of key frames only keeps each frame within its budget itself (the size limit of each
    // frame); a temporal one gets the rate for its own rate control.
    if (temporal) {
      o.dwBytesPerSecond = DWORD(n);
      o.dwFlags |= AVICOMPRESSF_DATARATE;
    }
  }
  // The encoder is opened for 24-bit input whatever the host delivers; compress converts other
  // depths.
  BITMAPINFOHEADER in = frame_header(r.job->width, r.job->height, 24);
  if (CreateVideoEncoder(o, in, r.rate, 1000, r.encoder) != AVIERR_OK || !r.encoder)
    return report(kErrCompressVideo, kModuleCompress, 202);
  if (!same_fourcc(codec_table()[std::size_t(index)].fourcc, r.opts->fourcc))
    return report(kErrCodec, kModuleCodecs, 302);
  r.output_format = r.encoder->output_format();
  return 1;
}

// Finds the one range that covers all changed colours and prepares a palette-change record for it.
// If entries 10 and 20 differ, the range is 10 to 20: 11 entries, the unchanged ones between them
// included, in a record of 4 + 44 = 48 bytes.
void track_palette(Run& r, const Frame& f, bool first) {
  std::vector<std::uint8_t> table(1024, 0);
  if (f.colour_count != 0) std::memcpy(table.data(), f.colours, std::size_t(f.colour_count) * 4);
  // The first frame's colours are already in the stream format, so they need no change record.
  if (first) {
    r.previous_colours = table;
    return;
  }
  int lo = -1, hi = -1;
  for (int i = 0; i < 256; ++i)
    if (std::memcmp(&table[std::size_t(i) * 4], &r.previous_colours[std::size_t(i) * 4], 3) != 0) {
      if (lo < 0) lo = i;
      hi = i;
    }
  if (lo < 0) return;
  int count = hi - lo + 1;
  r.palette_record.assign(4 + std::size_t(count) * 4, 0);
  r.palette_record[0] = std::uint8_t(lo);
  // A full table of 256 does not fit the byte and is written as 0.
  r.palette_record[1] = std::uint8_t(count == 256 ? 0 : count);
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* q = &table[std::size_t(lo + i) * 4];
    // Colour tables hold blue, green, red; palette-change records hold red, green, blue.
    r.palette_record[4 + std::size_t(i) * 4] = q[2];
    r.palette_record[5 + std::size_t(i) * 4] = q[1];
    r.palette_record[6 + std::size_t(i) * 4] = q[0];
  }
  r.previous_colours = table;
  r.palette_changed = true;
}

// One frame to the bytes of its video chunk; `key` is the key-frame result, `id` the chunk identifier.
std::int32_t compress(Run& r, const Frame& f, bool want_key, std::vector<std::uint8_t>& data, bool& key,
                      std::uint32_t& id) {
  // The defaults suit a frame stored uncompressed: the "db" identifier, and a key frame because it
  // stands alone.
  id = fourcc("00db");
  key = true;
  if (f.header.biCompression != BI_RGB) {
    // Already compressed by the host: biClrImportant tells whether it is a key frame.
    data.assign(f.bits, f.bits + f.image);
    // Here biClrImportant is a flag, which is why view_frame does not take a value of 1 for a
    // handle.
    key = f.header.biClrImportant != 0;
    id = fourcc("00dc");
    return 1;
  }
  if (!r.encoder) {
    data.assign(f.bits, f.bits + f.image);
    return 1;
  }
  common::PackedDib d;
  d.header = f.header;
  d.colours = std::span<const std::uint8_t>(f.colours, std::size_t(f.colour_count) * 4);
  d.bits = std::span<const std::uint8_t>(f.bits, f.image);
  BITMAPINFOHEADER h24 = common::header_24(f.header);
  // The buffer stays in the Run, so it is not allocated again for each frame.
  r.frame24.resize(common::dib_image_bytes(h24));
  if (f.header.biBitCount == 24) std::memcpy(r.frame24.data(), f.bits, r.frame24.size());
  else if (!common::dib_to_24(d, r.frame24.data())) return report(kErrCompressVideo, kModuleCompress, 302);
  bool got = false;
  if (want_key) r.encoder->want_key();
  // The size limit: the frame's budget (temporal: 3 x Bk for a key frame, else Bk; else B), without one
  // the frame's image size.
  std::size_t limit = r.video_budget == 0 ? r.frame24.size()
                      : r.key_budget      ? (want_key ? 3 * std::size_t(r.key_budget) : r.key_budget)
                                          : r.video_budget;
  r.encoder->limit_next(limit);
  // The encoder need not call back for a frame. `got` records whether it did; if not, the chunk is
  // written empty.
  bool ok = r.encoder->encode(r.frame24.data(), r.frame24.size(), [&](platform::vfw::CodedFrame& c) {
    data = std::move(c.data);
    key = c.key;
    got = true;
    return true;
  });
  if (!ok) return report(kErrCompressVideo, kModuleCompress, 302);
  if (!got) data.clear();
  id = fourcc("00dc");
  // Budget feedback: a frame over its budget lowers the budget; it is never raised.
  if (r.video_budget) {
    // A reference, so the cut below lands in the budget that later frames are measured by; for a
    // temporal compressor that is Bk, even when the excess came from a key frame.
    std::uint32_t& budget = r.key_budget ? r.key_budget : r.video_budget;
    std::uint32_t this_budget = r.key_budget && key ? 3 * r.key_budget : budget;
    r.budget_total += std::int64_t(data.size()) - std::int64_t(this_budget);
    if (r.budget_total > 0) {
      std::int64_t cut = mul_div(r.budget_total, 1000, r.rate);
      budget = std::uint32_t(std::max<std::int64_t>(1, std::int64_t(budget) - cut));
      r.budget_total = 0;
    }
  }
  return 1;
}

// The space a chunk's data takes in the file: 5 bytes take 6, 6 take 6.
std::uint32_t padded(std::uint32_t n) { return n + (n & 1); }

// Writes one chunk and records it for the index. The record stays untouched when the write fails.
// `flags` is not set here; run_slots does that for video.
bool write_data_chunk(Run& r, std::uint32_t id, std::span<const std::uint8_t> data, IndexRecord& rec, Slot& slot) {
  std::uint64_t at = 0;
  if (!r.out.chunk(id, data, &at)) return false;
  if (slot.bytes == 0) slot.first = at;
  slot.bytes += 8 + padded(std::uint32_t(data.size()));
  rec.id = id;
  // Counted from the "movi" type field: with the list at 4084 that field is at 4092, so a first
  // chunk at 4096 gets offset 4.
  rec.offset = std::uint32_t(at - r.movi_type);
  rec.size = std::uint32_t(data.size());
  rec.present = true;
  return true;
}

// Audio of [first, first + count) from the host, converted to the chosen format and appended to `pending`;
// `last` also takes out what the encoder still holds. 0 when the host stops; a failure code.
std::int32_t get_audio(Run& r, std::uint32_t first, std::uint32_t count, std::vector<std::uint8_t>& pending,
                       bool last = false) {
  std::span<const std::uint8_t> pcm;
  if (count != 0) {
    // The host gets a copy, so whatever it writes there cannot change the format the save works
    // with.
    WAVEFORMATEX w = r.deliver;
    const std::uint8_t* samples = nullptr;
    std::int32_t a = send(r, vio::kSaveAudio, std::int32_t(first), std::int32_t(count), &w, &samples);
    if (a <= 0 || samples == nullptr) return 0;
    // `count` is in sample frames, so the bytes are count times nBlockAlign; the host must have
    // delivered that many.
    pcm = std::span<const std::uint8_t>(samples, std::size_t(count) * r.deliver.nBlockAlign);
  }
  if (!r.audio_encoder) {
    pending.insert(pending.end(), pcm.begin(), pcm.end());
    return 1;
  }
  // The end is passed on even when no samples came with it, because the encoder may still hold
  // some from earlier calls.
  bool end = last && !r.audio_flushed;
  r.audio_flushed = r.audio_flushed || end;
  if ((pcm.empty() && !end) || r.audio_encoder->encode(pcm, end, pending)) return 1;
  return report(kErrCompressAudio, kModuleCompress, 501);
}

std::int32_t write_index(Run& r) {
  std::vector<std::uint8_t> b;
  auto entry = [&](std::uint32_t id, std::uint32_t flags, std::uint32_t offset, std::uint32_t size) {
    std::uint8_t e[16];
    store_le32(e, id);
    store_le32(e + 4, flags);
    store_le32(e + 8, offset);
    store_le32(e + 12, size);
    b.insert(b.end(), e, e + 16);
  };
  // The single audio chunk lies before all the slots, so its entry comes first.
  if (!r.interleave && r.all_audio.present && r.all_audio.size != 0)
    entry(r.all_audio.id, 0x10, r.all_audio.offset, r.all_audio.size);
  // Stops at slots_written: the chunks of a slot given up by an early close stay in the file but
  // get no entry.
  for (std::int32_t m = 0; m < r.slots_written; ++m) {
    const Slot& s = r.table[std::size_t(m)];
    if (r.rec_lists && s.bytes != 0) {
      // A list's size counts its 4-byte type field and its chunks.
      std::uint32_t size = 4 + s.bytes;
      // Adds the JUNK chunk that run_slots put at the end of the slot, so both formulas have to
      // agree. For 5000 bytes of chunks: 5004 + 4111 = 9115, two blocks of 4096, less the 8 bytes
      // of the list's head: 8184.
      if (r.opts->pad_frame) size = ((size + 4111) / 4096 * 4096) - 8;
      // The list begins 12 bytes before its first chunk: identifier, size and type. The flag 1
      // marks the entry as a list.
      entry(fourcc("rec "), 1, std::uint32_t(s.first - 12 - r.movi_type), size);
    }
    if (s.palette.present) entry(s.palette.id, 0, s.palette.offset, s.palette.size);
    if (s.video.present && s.video.size != 0) entry(s.video.id, s.video.flags, s.video.offset, s.video.size);
    if (r.interleave && s.audio.present && s.audio.size != 0) entry(s.audio.id, 0x10, s.audio.offset, s.audio.size);
  }
  if (!r.out.chunk(fourcc("idx1"), b)) return report(kErrHeaders, kModuleWrite, 901);
  return 1;
}

std::int32_t write_extras(Run& r) {
  // Thumbnail, description and subject from the host.
  const std::uint8_t* thumb = nullptr;
  BITMAPINFO want{};
  want.bmiHeader = frame_header(r.job->width, r.job->height, 24);
  if (send(r, vio::kSaveThumbnail, 1, 1, &want, &thumb) > 0 && thumb != nullptr) {
    Frame f;
    if (view_frame(thumb, f) && f.header.biCompression == BI_RGB) {
      std::vector<std::uint8_t> d(4, 0);
      // A "DISP" chunk begins with a clipboard format: 8 is CF_DIB, and the description below uses
      // 1 for CF_TEXT.
      store_le32(d.data(), 8);
      BITMAPINFOHEADER h = f.header;
      // The field may have carried a pixel handle, which means nothing in a file.
      h.biClrImportant = 0;
      h.biSizeImage = DWORD(f.image);
      auto hb = encode_header_bytes(h);
      d.insert(d.end(), hb.begin(), hb.end());
      d.insert(d.end(), f.colours, f.colours + std::size_t(f.colour_count) * 4);
      d.insert(d.end(), f.bits, f.bits + f.image);
      if (!r.out.chunk(fourcc("DISP"), d)) return report(kErrHeaders, kModuleWrite, 1201);
    }
  }
  const char* text = nullptr;
  if (send(r, vio::kSaveDescription, 1, 1, nullptr, &text) == 1 && text != nullptr) {
    std::vector<std::uint8_t> d(4, 0);
    store_le32(d.data(), 1);
    // The text's length is capped, in case the host's string has no end within 65536 bytes; the
    // terminating zero is added separately.
    d.insert(d.end(), text, text + strnlen(text, 65536));
    d.push_back(0);
    if (!r.out.chunk(fourcc("DISP"), d)) return report(kErrHeaders, kModuleWrite, 1202);
  }
  text = nullptr;
  if (send(r, vio::kSaveSubject, 1, 1, nullptr, &text) == 1 && text != nullptr) {
    std::uint64_t at = 0;
    std::vector<std::uint8_t> s(text, text + strnlen(text, 65536));
    s.push_back(0);
    if (!r.out.open_list(fourcc("INFO"), at) || !r.out.chunk(fourcc("ISBJ"), s) || !r.out.close_list(at))
      return report(kErrHeaders, kModuleWrite, 1203);
  }
  return 1;
}

// The order matters: "movi" is closed before the index, which must follow it, and the headers come
// last because their totals and the RIFF size are known only then.
std::int32_t finish_file(Run& r, std::int32_t frames_done) {
  if (!r.out.close_list(r.movi_at)) return report(kErrHeaders, kModuleWrite, 907);
  if (std::int32_t v = write_index(r); v != 1) return v;
  if (std::int32_t v = write_extras(r); v != 1) return v;
  std::uint32_t audio_bytes = 0;
  if (r.interleave) {
    for (std::int32_t m = 0; m < r.slots_written; ++m) audio_bytes += r.table[std::size_t(m)].audio.size;
  } else {
    audio_bytes = r.all_audio.size;
    // An early close keeps the share of the all-audio chunk that the written frames cover.
    if (r.finished_early && r.slots > 0)
      audio_bytes = std::uint32_t(std::uint64_t(audio_bytes) * std::uint64_t(frames_done) / std::uint64_t(r.slots));
  }
  std::vector<std::uint8_t> h = headers(r, std::uint32_t(frames_done), std::uint32_t(frames_done), audio_bytes);
  // Longer headers would overwrite the start of "movi"; shorter ones would leave old bytes between
  // the two.
  if (h.size() != r.header_bytes) return report(kErrHeaders, kModuleWrite, 1001);
  // The RIFF size counts everything behind its own 8-byte head.
  store_le32(&h[4], std::uint32_t(r.out.position() - 8));
  if (!r.out.write_at(0, h)) return report(kErrHeaders, kModuleWrite, 1002);
  if (!r.out.finish()) return report(kErrHeaders, kModuleWrite, 1004);
  return 1;
}

// True means go on. The owner window is disabled while the question is open and enabled again
// whatever the answer.
bool rate_question(Run& r) {
  if (r.job->job_flags & vio::kJobGoOnWhenRateExceeded) return true;
  vhEnableWindow(r.owner, 0);
  std::string text = string_text(kStrRateExceeded);
  C32MbRequest q;
  q.owner = r.owner;
  q.style = MB_YESNO | MB_ICONQUESTION;
  q.text = text.c_str();
  q.module = kModuleWrite;
  q.step = 1;
  q.point = 6;
  int answer = c32ShowMb(&q);
  vhEnableWindow(r.owner, 1);
  return answer == IDYES;
}

// Writes the slots in order. Returns 1 when all are done, 2 after an early close that leaves a
// usable file, 0 when the host or the user stops, or a failure code.
std::int32_t run_slots(Run& r) {
  std::uint32_t last_key = 0;
  std::size_t key_at = 0;
  for (std::int32_t m = 0; m < r.slots; ++m) {
    Slot& slot = r.table[std::size_t(m)];
    // The picture lags behind the slot number: with 18 initial slots, slots 0 to 17 carry no frame
    // and slot 18 carries frame 0.
    std::int32_t q = m - r.initial;
    std::uint64_t rec_at = 0;
    if (r.rec_lists && !r.out.open_list(fourcc("rec "), rec_at)) return report(kErrChunks, kModuleWrite, 105);
    // Turns a stop or failure into an early close when the host allows it and enough frames are
    // written. The current slot is given up: slots_written stays at m, so neither the index nor
    // the totals include it.
    auto early = [&](std::int32_t fallback) -> std::int32_t {
      if (q > r.initial && r.job->allow_early_close != 0) {
        if (r.rec_lists) r.out.close_list(rec_at);
        r.finished_early = true;
        r.slots_written = m;
        return 2;
      }
      return fallback;
    };
    if (q >= 0 && r.video) {
      // With key_frame 15 and the last key frame at 30, frame 45 is asked for as a key frame. A
      // key frame the encoder makes of its own accord restarts the count.
      bool want_key = q == 0 || std::uint32_t(q) - last_key >= std::uint32_t(r.opts->key_frame);
      while (key_at < r.key_list.size() && r.key_list[key_at] < std::uint32_t(q)) ++key_at;
      if (key_at < r.key_list.size() && r.key_list[key_at] == std::uint32_t(q)) want_key = true;
      // Set before the frame is requested, so a host that compresses frames itself can keep to it.
      r.job->frame_budget = r.video_budget == 0 ? 0
                            : r.key_budget      ? (want_key ? 3 * r.key_budget : r.key_budget)
                                                : r.video_budget;
      BITMAPINFO want = r.pair->wanted;
      const std::uint8_t* dib = nullptr;
      if (r.spool != nullptr) {
        dib = spooled_frame(r, q);
        if (dib == nullptr) return early(report(kErrSpoolRead, kModuleWrite, 501));
      } else if (send(r, vio::kSaveFrame, q, 1, &want, &dib) <= 0 || dib == nullptr) {
        return early(0);
      }
      Frame f;
      if (!view_frame(dib, f)) return early(report(kErrReadVideo, kModuleWrite, 701));
      if (f.header.biCompression == BI_RGB &&
          (f.header.biWidth != r.job->width || common::dib_rows(f.header) != r.job->height))
        return early(report(kErrReadVideo, kModuleWrite, 701));
      // `use` starts as the host's frame and is redirected to the reduced image below; the host's
      // DIB is not changed.
      Frame use = f;
      if (r.reduce) {
        BITMAPINFOHEADER h24 = frame_header(r.job->width, r.job->height, 24);
        if (f.header.biBitCount != 24) return early(report(kErrReadVideo, kModuleWrite, 701));
        LONG v = r.opts->comm_pal == 3   ? pal_GetOTDiffusionData(f.bits, &h24, r.reduced.data())
                 : r.opts->comm_pal == 4 ? pal_GetCTDiffusionData(f.bits, &h24, r.reduced.data(), &r.pair->output)
                                         : pal_GetDiffusionData(f.bits, &h24, r.reduced.data(), r.opts->comm_pal);
        if (v <= 0) return early(v);
        use.header = frame_header(r.job->width, r.job->height, 8);
        use.colours = reinterpret_cast<const std::uint8_t*>(r.pair->output.bmiColors);
        use.colour_count = 256;
        use.bits = r.reduced.data();
        use.image = r.reduced.size();
      }
      if (r.opts->out_depth == 8 && use.header.biCompression == BI_RGB) {
        if (use.header.biBitCount != 8) return early(report(kErrReadVideo, kModuleWrite, 701));
        // The first frame's own colours replace the placeholder palette that save_video put into
        // the format.
        if (q == 0) set_output_8(r, use.colours, use.colour_count);
        track_palette(r, use, q == 0);
      }
      std::vector<std::uint8_t> data;
      bool key = true;
      std::uint32_t id = 0;
      if (std::int32_t v = compress(r, use, want_key, data, key, id); v != 1) return early(v);
      if (key) last_key = std::uint32_t(q);
      // The palette change goes ahead of the frame that needs it, so a player has the new colours
      // in time.
      if (r.palette_changed) {
        if (!write_data_chunk(r, fourcc("00pc"), r.palette_record, slot.palette, slot))
          return early(report(kErrHeaders, kModuleWrite, 702));
        r.palette_changed = false;
        r.palette_ever_changed = true;
      }
      if (!write_data_chunk(r, id, data, slot.video, slot)) return early(report(kErrHeaders, kModuleWrite, 703));
      slot.video.flags = key ? 0x10 : 0;
      r.largest_video = std::max<std::uint32_t>(r.largest_video, std::uint32_t(data.size()));
    }
    // Audio goes by the slot number and not by the frame number, which is what puts it ahead of
    // the picture. The last `initial` slots carry none.
    if (r.interleave && r.audio && m % r.opts->pack_audio == 0 && m < r.frames) {
      double s = double(r.opts->pack_audio) * r.job->audio_rate * 1000.0 / r.rate;
      std::int32_t p = m / r.opts->pack_audio;
      // Both ends are computed from the start of the film, so rounding does not add up. At 44100
      // Hz, 29.97 frames a second and one frame a packet, s is about 1471.47: the packets start at
      // 0, 1471, 2942 and 4414, and are 1471, 1471 and 1472 samples long.
      std::uint64_t from = std::uint64_t(p * s), to = std::uint64_t((p + 1) * s);
      from = std::min<std::uint64_t>(from, r.job->audio_length);
      to = std::min<std::uint64_t>(to, r.job->audio_length);
      std::vector<std::uint8_t> pcm;
      // Either the sound ends here or no further packet follows; in both cases the encoder has to
      // give up what it holds.
      bool last = to >= r.job->audio_length || (p + 1) * r.opts->pack_audio >= r.frames;
      if (std::int32_t v = get_audio(r, std::uint32_t(from), std::uint32_t(to - from), pcm, last); v <= 0)
        return early(v);
      if (!pcm.empty()) {
        if (!write_data_chunk(r, fourcc("01wb"), pcm, slot.audio, slot))
          return early(report(kErrHeaders, kModuleWrite, 801));
        r.largest_audio = std::max<std::uint32_t>(r.largest_audio, std::uint32_t(pcm.size()));
      }
    }
    if (r.opts->pad_frame && slot.bytes != 0) {
      // The 8 leaves room for the JUNK chunk's own head: position 5000 is filled up to 8192, but
      // 8190 up to 12288, since no head fits before 8192.
      std::uint64_t next = (r.out.position() + 8 + 4095) / 4096 * 4096;
      if (!r.out.junk_to(next)) return report(kErrHeaders, kModuleWrite, 1101);
    }
    // Closed after the padding, so the JUNK chunk counts as part of the list.
    if (r.rec_lists && !r.out.close_list(rec_at)) return report(kErrChunks, kModuleWrite, 105);
    // Data rate over the last second.
    std::uint32_t bytes =
        slot.video.size + (r.interleave
                               ? slot.audio.size
                               : std::uint32_t(mul_div(r.audio ? r.audio_format.nAvgBytesPerSec : 0, 1000, r.rate)));
    // Whole frames a second, at least 1: a rate of 29970 makes a window of 29 slots.
    std::size_t per_second = std::max<std::size_t>(1, r.rate / 1000);
    if (m == 0) r.job->rate_peak_bytes = 0;
    r.second.push_back(bytes);
    if (r.second.size() > per_second) r.second.pop_front();
    std::uint32_t sum = 0;
    for (std::uint32_t b : r.second) sum += b;
    r.job->rate_second_bytes = sum;
    r.job->rate_peak_bytes = std::max(r.job->rate_peak_bytes, sum);
    r.job->progress = std::uint32_t(r.out.position());
    send(r, vio::kSaveProgress, 0, 0, nullptr, nullptr);
    // Counted only now that the slot is complete.
    r.slots_written = m + 1;
    if (r.armed && sum > std::uint32_t(mul_div(std::int64_t(r.opts->data_rate) * 1024, r.opts->tolerance + 100, 100))) {
      // Disarmed first, so the question is asked once in a save. A "no" returns 0, and save_video
      // then discards the file.
      r.armed = false;
      if (!rate_question(r)) return 0;
    }
  }
  return 1;
}

}  // namespace

// Prepares the Run, does the work in `body` and then goes through the same closing steps for each
// outcome of it, so the host gets its end messages after a failure too.
std::int32_t save_video(vio::Handle32 owner, vio::KvSaveInfo* job, vio::KvSaveProc proc) {
  if (job == nullptr || job->options == 0 || proc == nullptr) return 0;
  Locked<KvSaveOptions> opts(job->options);
  if (!opts) return 0;
  Locked<FormatPair> pair(opts->format_pair);
  if (!pair) return report(kErrMemory, kModuleWrite, 201);
  Run r;
  r.job = job;
  r.proc = proc;
  r.owner = owner ? platform::core::handle_lookup(owner) : nullptr;
  r.opts = opts.get();
  r.pair = pair.get();
  // The table holds the state that the codec's configuration left; without a compressor in use it
  // stays empty and no "strd" is written.
  if (int index = opts->combo > 0 ? codec_lookup(opts->fourcc) : -1; index >= 0)
    r.codec_state = codec_table()[std::size_t(index)].state;
  r.rate = job->frame_rate ? job->frame_rate : 25000;
  r.video = (job->streams & vio::kStreamVideo) && job->has_video;
  r.reduce = opts->out_depth == 8 && opts->use_comm_pal != 0;
  r.audio = (job->streams & vio::kStreamAudio) && job->has_audio;
  r.armed = opts->check_data_rate && !(job->job_flags & vio::kJobNoRateCheck) && job->no_rate_check == 0;
  r.frames = std::max<std::int32_t>(job->frame_count, 0);
  // Sent before opts->interleave is read, so a choice the host makes in the options at this point
  // still takes effect.
  if (r.audio) send(r, vio::kSaveInterleaveQuestion, 0, 0, nullptr, nullptr);
  r.interleave = opts->interleave != 0;
  // A "rec " list groups one frame with its sound, so it needs a packet for each frame.
  r.rec_lists = r.interleave && r.audio && opts->pack_audio == 1;
  if (r.interleave) {
    // Three quarters of a second of frames: 24000 gives 18. The next line holds it below the
    // number of frames, so a film of 10 frames gets 9, but at least 1.
    std::int32_t i = std::int32_t(mul_div(r.rate, 3, 4000));
    r.initial = std::max(1, std::min(i, r.frames - 1));
    if (r.initial < 0) r.initial = 0;
  }
  r.slots = r.frames + r.initial;
  // From here on the job counts slots, so code that needs the number of pictures must use
  // r.frames.
  job->frame_count = r.slots;
  try {
    r.table.resize(std::size_t(r.slots));
  } catch (const std::bad_alloc&) {
    return report(kErrMemory, kModuleWrite, 201);
  }
  job->audio_deliveries = r.audio ? std::uint32_t(r.slots / opts->pack_audio) : 0;
  job->frame_deliveries = r.video ? std::uint32_t(r.frames) : 0;
  if (r.reduce && opts->comm_pal == 3) {
    // The palette build pulls every frame; with a spool file the save reads them back from there.
    const char* temp = nullptr;
    send(r, vio::kSaveTempFile, 0, 0, nullptr, &temp);
    if (temp != nullptr && *temp != '\0') r.spool_path.assign(temp, strnlen(temp, kPathChars));
    else job->frame_deliveries *= 2;
  }
  // The reduction works from 24-bit frames; without it frames are asked for in the output depth.
  pair->wanted.bmiHeader = frame_header(job->width, job->height, r.reduce ? 24 : opts->out_depth);
  BITMAPINFO frame_format = pair->wanted;

  std::int32_t result = 0;
  bool began = false;
  auto body = [&]() -> std::int32_t {
    began = true;
    if (send(r, vio::kSaveBegin, 0, 0, &frame_format, nullptr) <= 0) return 0;
    // With a key frame at every frame a list of extra ones would add nothing.
    if (opts->key_frame != 1) {
      std::int32_t count = 0;
      vio::Handle32 list = 0;
      if (send(r, vio::kSaveKeyFrameList, 0, 0, &count, &list) > 0 && list != 0) {
        const auto* p = static_cast<const std::uint8_t*>(GlobalLock(list));
        // The count is checked against the size of the block before anything is read from it.
        if (p && count > 0 && std::uint64_t(count) * 4 <= GlobalSize(list))
          for (std::int32_t i = 0; i < count; ++i) r.key_list.push_back(platform::core::load_le32(p + 4 * i));
        if (p) GlobalUnlock(list);
        // The list belongs to this side once the host has returned it, so it is freed whether or
        // not it was usable.
        GlobalFree(list);
      }
    }
    if (send(r, vio::kSaveVideoFormat, 0, 0, &frame_format, nullptr) <= 0) return 0;
    if (r.reduce) {
      if (std::int32_t v = prepare_palette(r); v != 1) return v;
    }
    if (opts->out_depth == 8) {
      // Until the first frame gives its palette, the reduction palette (or a grey one) holds the place.
      set_output_8(r, reinterpret_cast<const std::uint8_t*>(pair->output.bmiColors), 256);
    } else {
      if (std::int32_t v = compression_setup(r); v != 1) return v;
      if (r.encoder && r.key_list.empty()) send(r, vio::kSaveCompressedFormat, 0, 0, r.output_format.data(), nullptr);
    }
    if (r.audio) {
      {
        Locked<std::uint8_t> a(opts->audio_format);
        std::size_t have = a ? std::size_t(platform::win::GlobalSize(opts->audio_format)) : 0;
        if (have < 18 || !decode(std::span<const std::uint8_t>(a.get(), 18), r.audio_format))
          return report(kErrAudioCodec, kModuleCompress, 401);
        // The extra bytes are held to what the block really contains, whatever cbSize claims.
        std::size_t extra =
            r.audio_format.wFormatTag == 1 ? 0 : std::min<std::size_t>(r.audio_format.cbSize, have - 18);
        r.audio_extra.assign(a.get() + 18, a.get() + 18 + extra);
      }
      if (job->audio_tag == 0) job->audio_tag = 1;
      // The stored format is used only if it agrees with the job; otherwise one is made from the
      // job's own values.
      if (r.audio_format.wFormatTag != job->audio_tag || r.audio_format.nChannels != job->audio_channels ||
          r.audio_format.nSamplesPerSec != job->audio_rate || r.audio_format.wBitsPerSample != job->audio_bits) {
        LONG failure = 0;
        if (!make_job_audio_format(job->audio_tag, job->audio_channels, job->audio_bits, int(job->audio_rate), failure))
          return failure;
        r.audio_format = default_audio_format().wave;
        r.audio_extra = default_audio_format().extra;
      }
      r.deliver = r.audio_format;
      if (r.audio_format.wFormatTag != 1) {
        // The host delivers the PCM the format suggests; the encoder makes the chosen format from it.
        std::string why;
        if (!platform::vfw::acmSuggestPcm(r.audio_format, r.deliver))
          return report(kErrAudioCodec, kModuleCompress, 402);
        r.audio_encoder = platform::vfw::AudioEncoder::open(r.audio_format, r.deliver, why);
        if (!r.audio_encoder) return report(kErrAudioCodec, kModuleCompress, 403);
        // The encoder's version replaces the chosen one, so "strf" describes what is really
        // written.
        r.audio_format = r.audio_encoder->wave();
        r.audio_extra.assign(r.audio_encoder->format().begin() + 18, r.audio_encoder->format().end());
      }
      r.samples_per_packet = std::uint32_t(std::uint64_t(opts->pack_audio) * job->audio_rate * 1000 / r.rate);
      WAVEFORMATEX deliver = r.deliver;
      if (send(r, vio::kSaveAudioBegin, 0, 0, &deliver, nullptr) <= 0) return 0;
    }
    std::string name(job->file_name, strnlen(job->file_name, sizeof job->file_name));
    if (name.empty() || !r.out.create(name)) return report(kErrCreate, kModuleWrite, 101);
    // Provisional headers with no audio length; they reserve the space that finish_file writes
    // over.
    std::vector<std::uint8_t> h = headers(r, std::uint32_t(r.frames), std::uint32_t(r.frames), 0);
    r.header_bytes = std::uint32_t(h.size());
    if (!r.out.append(h)) return report(kErrHeaders, kModuleWrite, 601);
    if (!r.out.open_list(fourcc("movi"), r.movi_at)) return report(kErrHeaders, kModuleWrite, 602);
    r.movi_type = r.movi_at + 8;
    if (r.audio && !r.interleave) {
      std::vector<std::uint8_t> all;
      // One frame's worth of samples, for example 22050 * 1000 / 25000 = 882, so the host is asked
      // for small pieces.
      std::uint32_t piece = std::uint32_t(std::uint64_t(job->audio_rate) * 1000 / r.rate);
      std::uint32_t at = 0;
      while (piece != 0 && at + piece <= job->audio_length) {
        if (std::int32_t v = get_audio(r, at, piece, all); v <= 0) return v;
        at += piece;
      }
      // Fetches the rest, which may be nothing, and ends the sound; the call is needed even then
      // to empty the encoder.
      if (std::int32_t v = get_audio(r, at, job->audio_length - at, all, true); v <= 0) return v;
      // The chunk belongs to no slot, so its byte count goes into a throwaway one.
      Slot none;
      if (!write_data_chunk(r, fourcc("01wb"), all, r.all_audio, none)) return report(kErrChunks, kModuleWrite, 102);
      r.largest_audio = std::uint32_t(all.size());
    }
    std::int32_t v = run_slots(r);
    if (v == 2) {
      job->frame_count = r.slots_written;
      // The initial slots hold no picture and are taken off; the result cannot fall below 0.
      return finish_file(r, std::max<std::int32_t>(0, r.slots_written - r.initial));
    }
    if (v != 1) return v;
    v = finish_file(r, r.frames);
    // Cleared after a full save, so the host can tell it from one that was closed early.
    if (v == 1) job->allow_early_close = 0;
    return v;
  };
  result = body();
  // A write that failed names its system cause beside the recorded failure (a full disk, a size limit).
  if (result < 0) c32SetDLLErrCause(r.out.error());
  if (began) {
    if (result != 1) send(r, vio::kSaveProgress, 0, 0, nullptr, nullptr);
    send(r, vio::kSaveVideoEnd, 0, 0, nullptr, nullptr);
    if (r.audio) send(r, vio::kSaveAudioEnd, 0, 0, nullptr, nullptr);
    send(r, vio::kSaveEnd, 0, 0, nullptr, nullptr);
  }
  // A stop by the host counts here like a failure: no partial file is kept unless it went through
  // the early close.
  if (result != 1) r.out.discard();
  release_palette(r);
  return result;
}

}  // namespace aviplug
