// Option sets in the settings file, GetSaveOptionInfo, FreeSaveOptionInfo, the active-option copies and
// kvCheckData.
#include "plugins/aviplug/avi_options.h"

#include "plugins/aviplug/avi_operations.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/handle_table.h"
#include "platform/vfw/video_encoder.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/aviplug_strings.h"

namespace aviplug {

using namespace platform::win;

namespace {

// Moves save options between three forms: a section of the settings file, an OptionSet in memory,
// and the binary option block attached to a save job. Section names are built here from a format
// string with the program name and, for named sets, the set name. Reading and writing go through
// the settings file chosen beforehand with set_settings_file, which is shared state. Preparing a
// job loads the active section into its block, lets the job's own compressor, depth and audio tag
// override it, then adds the video and audio format blocks. The compressor test at the end works
// from that prepared block.
std::string format_section(unsigned id, const std::string& a, const std::string* b) {
  std::string fmt = string_text(id);
  char out[kPathChars * 2];
  if (b) std::snprintf(out, sizeof out, fmt.c_str(), a.c_str(), b->c_str());
  else std::snprintf(out, sizeof out, fmt.c_str(), a.c_str());
  return out;
}

// A missing entry gives def, and a stored value outside lo..hi is pulled to the nearer limit: a
// quality of 150 with limits 1..100 is read as 100. An empty key name skips the file altogether.
int read_clamped(const std::string& section, unsigned key_id, int def, int lo, int hi) {
  std::string key = string_text(key_id);
  if (key.empty()) return def;
  std::string file = settings_file();
  int v = int(GetPrivateProfileIntA(section.c_str(), key.c_str(), def, file.c_str()));
  return v < lo ? lo : (v > hi ? hi : v);
}

std::string read_text(const std::string& section, unsigned key_id, std::size_t limit) {
  std::string key = string_text(key_id);
  if (key.empty()) return {};
  char buf[kPathChars];
  std::string file = settings_file();
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buf, sizeof buf, file.c_str());
  std::string s = buf;
  return s.substr(0, limit);
}

BOOL write_int(const std::string& section, unsigned key_id, int v, const std::string& file) {
  char num[16];
  std::snprintf(num, sizeof num, "%d", v);
  return WritePrivateProfileStringA(section.c_str(), string_text(key_id).c_str(), num, file.c_str());
}

// Takes the lowest byte first, so 0x31347669 becomes "iv41". Code 0 becomes an empty string, which
// stands for no compressor.
std::string fourcc_text(std::uint32_t f) {
  if (f == 0) return {};
  std::string s;
  for (int i = 0; i < 4; ++i) s += char(f >> (8 * i) & 0xFF);
  return s;
}

std::uint32_t fourcc_of_text(const std::string& s) {
  if (s.size() < 4) return 0;
  // The casts to an unsigned byte stop characters from 0x80 up from being sign-extended over the
  // higher bytes.
  return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
         std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

// Copies one section to the other; to_active picks the direction. Going through an OptionSet means
// that missing values arrive as defaults and bad ones clamped. Tolerance is not written, so the
// target section keeps its own.
std::int32_t copy_set(const char* path, const char* set_name, const char* program_name, bool to_active) {
  set_settings_file(path);
  if (set_name == nullptr) return 0;
  std::string program = program_name ? program_name : "";
  std::string named = named_section(set_name, program), active = active_section(program);
  OptionSet o = read_option_set(to_active ? named : active);
  return write_option_set(to_active ? active : named, o, false);
}

void free_block(HGLOBAL& h) {
  if (h != 0) GlobalFree(h);
  h = 0;
}

}  // namespace

std::string active_section(const std::string& program) { return format_section(kStrActiveSection, program, nullptr); }
std::string named_section(const std::string& set, const std::string& program) {
  return format_section(kStrNamedSection, set, &program);
}

// The limits here are what keeps a hand-edited file in range for the rest of the code. A data rate
// of 20 is read as 50, and a missing one as 300.
OptionSet read_option_set(const std::string& s) {
  OptionSet o;
  o.target_drive = read_clamped(s, kStrKeyTargetDrive, 0, 0, 11);
  o.data_rate = read_clamped(s, kStrKeyDataRate, 300, 50, 32767);
  o.check_data_rate = read_clamped(s, kStrKeyCheckDataRate, 0, 0, 1);
  o.tolerance = read_clamped(s, kStrKeyTolerance, 0, 0, 99);
  o.interleave = read_clamped(s, kStrKeyInterleave, 0, 0, 1);
  o.pack_audio = read_clamped(s, kStrKeyPackAudio, 1, 1, 30);
  o.pad_frame = read_clamped(s, kStrKeyPadFrame, 0, 0, 1);
  o.codec = read_text(s, kStrKeyCodec, 4);
  o.quality = read_clamped(s, kStrKeyQuality, 100, 1, 100);
  o.key_frame = read_clamped(s, kStrKeyKeyFrame, 15, 1, 999);
  o.out_bits = read_clamped(s, kStrKeyOutBits, 0, 0, 2);
  o.use_comm_pal = read_clamped(s, kStrKeyUseCommPal, 1, 0, 1);
  o.comm_pal = read_clamped(s, kStrKeyCommPal, 0, 0, 4);
  o.custom_pal_file = read_text(s, kStrKeyCustomPalFile, kPathChars - 1);
  return o;
}

// The return value is that of the last write, the custom palette file. Without with_tolerance the
// tolerance entry in the section is left untouched.
std::int32_t write_option_set(const std::string& s, const OptionSet& o, bool with_tolerance) {
  std::string file = settings_file();
  write_int(s, kStrKeyTargetDrive, o.target_drive, file);
  write_int(s, kStrKeyDataRate, o.data_rate, file);
  write_int(s, kStrKeyCheckDataRate, o.check_data_rate, file);
  if (with_tolerance) write_int(s, kStrKeyTolerance, o.tolerance, file);
  write_int(s, kStrKeyInterleave, o.interleave, file);
  write_int(s, kStrKeyPackAudio, o.pack_audio, file);
  write_int(s, kStrKeyPadFrame, o.pad_frame, file);
  WritePrivateProfileStringA(s.c_str(), string_text(kStrKeyCodec).c_str(), o.codec.substr(0, 4).c_str(), file.c_str());
  write_int(s, kStrKeyQuality, o.quality, file);
  write_int(s, kStrKeyKeyFrame, o.key_frame, file);
  write_int(s, kStrKeyOutBits, o.out_bits, file);
  write_int(s, kStrKeyUseCommPal, o.use_comm_pal, file);
  write_int(s, kStrKeyCommPal, o.comm_pal, file);
  return WritePrivateProfileStringA(s.c_str(), string_text(kStrKeyCustomPalFile).c_str(), o.custom_pal_file.c_str(),
                                    file.c_str());
}

OptionSet options_of_block(const KvSaveOptions& b) {
  OptionSet o;
  o.target_drive = b.target_drive;
  o.data_rate = b.data_rate;
  o.check_data_rate = b.check_data_rate;
  o.tolerance = b.tolerance;
  o.interleave = b.interleave;
  o.pack_audio = b.pack_audio;
  o.pad_frame = b.pad_frame;
  // combo counts from 1, with 0 for no compressor, so table index 2 is stored as combo 3. Zero
  // gives an empty codec text.
  o.codec = fourcc_text(b.combo > 0 ? codec_fourcc(b.combo - 1) : 0);
  o.quality = b.quality;
  o.key_frame = b.key_frame;
  o.out_bits = b.data_type;
  o.use_comm_pal = b.use_comm_pal;
  o.comm_pal = b.comm_pal;
  // The length is bounded by the array size, so a path that fills the array without a terminator
  // is still read within it.
  o.custom_pal_file.assign(b.custom_pal_file, strnlen(b.custom_pal_file, sizeof b.custom_pal_file));
  return o;
}

void store_in_block(const OptionSet& o, KvSaveOptions& b) {
  b.target_drive = std::int16_t(o.target_drive);
  b.data_rate = std::uint16_t(o.data_rate);
  b.check_data_rate = std::uint8_t(o.check_data_rate);
  b.tolerance = std::uint16_t(o.tolerance);
  b.interleave = std::uint8_t(o.interleave);
  b.pack_audio = std::uint16_t(o.pack_audio);
  b.pad_frame = std::uint8_t(o.pad_frame);
  // Text that is not four characters long or names no known compressor gives -1, and adding 1
  // turns that into combo 0, no compressor.
  int index = o.codec.size() == 4 ? codec_lookup(fourcc_of_text(o.codec)) : -1;
  b.combo = std::int16_t(index + 1);
  b.fourcc = codec_fourcc(index);
  b.quality = std::int16_t(o.quality);
  b.key_frame = std::int16_t(o.key_frame);
  b.data_type = std::int16_t(o.out_bits);
  // Which depths exist depends on the compressor, so combo has to be set before this lookup. A
  // depth of 0 means the compressor lacks the type.
  int depth = depth_of_data_type(b.combo, o.out_bits);
  if (depth == 0) {
    // A data type the compressor does not have: its first.
    b.data_type = 0;
    depth = depth_of_data_type(b.combo, 0);
  }
  b.out_depth = std::int16_t(depth);
  b.use_comm_pal = o.use_comm_pal;
  b.comm_pal = std::int16_t(o.comm_pal);
  copy_text(b.custom_pal_file, sizeof b.custom_pal_file, o.custom_pal_file);
}

BITMAPINFOHEADER frame_header(int width, int height, int depth) {
  BITMAPINFOHEADER h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = WORD(depth);
  // The size uses the absolute height, since a negative one marks a top-down bitmap: 320 by -240
  // at 24 bits is 960 * 240 = 230400 bytes.
  h.biSizeImage = DWORD(dib_stride(width, depth) * std::uint64_t(height < 0 ? -height : height));
  h.biClrUsed = depth == 8 ? 256 : 0;
  return h;
}

// Fills the job's option block, allocating it if the job has none, and writes the chosen audio
// format back into the job. On failure after that point the block is freed and job->options is 0,
// so a caller must not keep an older copy of the handle.
std::int32_t get_save_option_info(vio::KvSaveInfo* job) {
  if (job == nullptr) return report(kErrMemory, kModuleOptions, 101);
  if (job->options == 0) {
    job->options = GlobalAlloc(GHND, kSaveOptionsBytes);
    if (job->options == 0) return report(kErrMemory, kModuleOptions, 101);
  }
  Locked<KvSaveOptions> b(job->options);
  if (!b) {
    free_block(job->options);
    return report(kErrMemory, kModuleOptions, 101);
  }
  std::memset(static_cast<void*>(b.get()), 0, sizeof(KvSaveOptions));
  HostSettings hs = host_settings_of(*job);
  set_settings_file(hs.settings_path.c_str());
  store_in_block(read_option_set(active_section(hs.program)), *b.get());
  // The job's own compressor replaces the saved one unless the job says to use the option. A job
  // code of 0 selects no compressor.
  if (job->video_fourcc != vio::kCompressorFromOption) {
    int index = job->video_fourcc == 0 ? -1 : codec_lookup(job->video_fourcc);
    b->combo = std::int16_t(index + 1);
    b->fourcc = codec_fourcc(index);
  }
  // Checked again because the compressor may just have changed, and the saved data type need not
  // exist for the new one.
  int option_depth = depth_of_data_type(b->combo, b->data_type);
  if (option_depth == 0) {
    b->data_type = 0;
    option_depth = depth_of_data_type(b->combo, 0);
  }
  // The job's depth wins only if the compressor has a data type for it. Otherwise d is negative
  // and the depth of the saved type stays.
  int d = job->depth == vio::kDepthFromOption ? -1 : data_type_of_depth(b->combo, job->depth);
  if (d < 0) {
    b->out_depth = std::int16_t(option_depth);
  } else {
    b->data_type = std::int16_t(d);
    b->out_depth = std::int16_t(job->depth);
  }
  b->format_pair = GlobalAlloc(GHND, kFormatPairBytes);
  if (b->format_pair == 0) {
    // The lock lies on the block about to be freed, so it is given up first.
    b.unlock();
    free_block(job->options);
    return report(kErrMemory, kModuleOptions, 102);
  }
  read_default_audio_format();
  // A job's own audio tag makes the default for the job (a failure keeps the previous default); without
  // one the job takes the default's tag (below, with its channels, rate and bits).
  if (job->audio_tag != 0 && job->audio_tag != 0xFFFFFFFFu) {
    LONG failure = 0;
    make_job_audio_format(job->audio_tag, job->audio_channels, job->audio_bits, int(job->audio_rate), failure);
  }
  const AudioFormat& a = default_audio_format();
  // Sized for an 18-byte header, the format's extra bytes and 256 spare zero bytes: with 32 extra
  // bytes that makes 306.
  b->audio_format = GlobalAlloc(GHND, 18 + a.extra.size() + 256);
  if (b->audio_format == 0) {
    GlobalFree(b->format_pair);
    b.unlock();
    free_block(job->options);
    return report(kErrMemory, kModuleOptions, 103);
  }
  {
    std::vector<std::uint8_t> bytes;
    encode(bytes, a.wave);
    bytes.insert(bytes.end(), a.extra.begin(), a.extra.end());
    auto* p = static_cast<std::uint8_t*>(GlobalLock(b->audio_format));
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(b->audio_format);
  }
  // The job takes over the format actually settled on, which can differ from its request when
  // making that format failed.
  job->audio_tag = a.wave.wFormatTag;
  job->audio_channels = a.wave.nChannels;
  job->audio_rate = a.wave.nSamplesPerSec;
  job->audio_bits = a.wave.wBitsPerSample;
  {
    Locked<FormatPair> pair(b->format_pair);
    pair->output.bmiHeader = frame_header(job->width, job->height, b->out_depth);
    // Both headers start out the same, so the wanted format equals the output until something
    // changes one of them.
    pair->wanted.bmiHeader = pair->output.bmiHeader;
  }
  return 1;
}

std::int32_t free_save_option_info(vio::KvSaveInfo* job) {
  if (job == nullptr || job->options == 0) return 1;
  // Direct compression is ended while the option block still exists, since it belongs to the same
  // job.
  end_direct_compression(job);
  {
    // The inner scope releases the lock before the block itself is freed. The two format blocks go
    // first because their handles are stored inside it.
    Locked<KvSaveOptions> b(job->options);
    if (b) {
      free_block(b->format_pair);
      free_block(b->audio_format);
    }
  }
  free_block(job->options);
  return 1;
}

// Loads a named set into the active section; get_active_option goes the other way and saves the
// active section under the name.
std::int32_t set_active_option(const char* path, const char* set_name, const char* program_name) {
  return copy_set(path, set_name, program_name, true);
}
std::int32_t get_active_option(const char* path, const char* set_name, const char* program_name) {
  return copy_set(path, set_name, program_name, false);
}

// Writes to the settings file that was set last, as no path is passed in. The section's tolerance
// is left as it is.
std::int32_t set_save_active_option(const char* program_name, vio::KvSaveInfo* job) {
  if (job == nullptr || job->options == 0) return 0;
  Locked<KvSaveOptions> b(job->options);
  if (!b) return 0;
  return write_option_set(active_section(program_name ? program_name : ""), options_of_block(*b.get()), false);
}

// Applies the fixed size rules first, then tries to open a real encoder. Depths other than 8, 16
// and 24 are accepted without a test.
bool compressor_takes(std::uint32_t fourcc, int width, int height, int depth) {
  if (depth != 8 && depth != 16 && depth != 24) return true;
  // Both sides have to be multiples of 4: 320 by 240 passes, while 322 by 240 fails because 322
  // leaves 2.
  if (same_fourcc(fourcc, 0x31347669u /* iv41 */) && (width % 4 != 0 || height % 4 != 0)) return false;
  if (same_fourcc(fourcc, 0x32337669u /* iv32 */) && (width > 680 || height > 480)) return false;
  int index = codec_lookup(fourcc);
  if (index < 0 || width <= 0 || height <= 0) return false;
  using namespace platform::vfw;
  AVICOMPRESSOPTIONS o;
  o.fccType = ICTYPE_VIDEO;
  o.fccHandler = codec_table()[std::size_t(index)].fourcc;
  // The trial uses a 24-bit input header whatever depth was asked for, at 25 frames per second.
  // The encoder is released on return, so just its creation is tested.
  BITMAPINFOHEADER in = frame_header(width, height, 24);
  std::unique_ptr<VideoEncoder> enc;
  return CreateVideoEncoder(o, in, 25, 1, enc) == AVIERR_OK && enc != nullptr;
}

std::int32_t check_data(vio::KvSaveInfo* job, std::int32_t query, std::int32_t width, std::int32_t height) {
  // Only this query is answered; other values return 0. A job without options or without a
  // compressor accepts any size and returns 1.
  if (query != 0x80000) return 0;
  if (job == nullptr || job->options == 0) return 1;
  Locked<KvSaveOptions> b(job->options);
  if (!b || b->combo == 0) return 1;
  if (compressor_takes(b->fourcc, width, height, b->out_depth)) return 1;
  return report(kErrFrameSize, kModuleCompress, 601);
}

}  // namespace aviplug
