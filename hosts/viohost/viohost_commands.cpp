/*
 * Carries out the host's commands on one loaded plug-in, each returning 0, or 1 after writing the
 * reason to the error stream. Commands that read go through an OpenFile, which finds the format,
 * has the file information filled and gives it back at the end. Saving, the option sheet and the
 * preview share run_save, which prepares the job and then follows the steps it is handed. While
 * that job runs, g_save points to its state, because the plug-in calls back into plain functions;
 * so one save can run at a time.
 */
#include "hosts/viohost/viohost_commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>

#include "common/packed_dib.h"
#include "hosts/viohost/bmp_frames.h"
#include "hosts/viohost/save_keys.h"
#include "hosts/viohost/save_sheet.h"
#include "hosts/viohost/save_sound.h"
#include "platform/core/handle_table.h"
#include "platform/core/leftovers.h"
#include "platform/core/regular_file.h"
#include "platform/win/bitmap_info.h"
#include "platform/win/global_memory.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/aviplug_api.h"

namespace viohost {
namespace fs = std::filesystem;

namespace {

// The plug-ins' own settings file (a name without a folder: in the settings folder).
constexpr const char* kPluginSettingsFile = "KESTRIX32.INI";

// An open file of the plug-in: format chosen by CheckFormat and the file's format bit, KvFileInfo filled.
struct OpenFile {
  // Held by reference, so the plug-in must outlive the open file, whose destructor still calls it.
  const VioPlugin& plugin;
  int format = -1;
  vio::KvFileInfo info{};
  // Set only after the plug-in filled `info`; otherwise there is nothing to give back to it.
  bool filled = false;
  explicit OpenFile(const VioPlugin& p) : plugin(p) {}
  // Frees through the format that open() settled on at the end, which may not be the one whose
  // check accepted the file.
  ~OpenFile() {
    if (filled) plugin.op<vio::KvFreeFileInfoFn>(format, vio::kOpFreeFileInfo)(&info);
  }
  bool open(const std::string& file, std::ostream& err) {
    if (file.size() >= 260) {
      err << "file name too long\n";
      return false;
    }
    // A missing file is the plug-in's to report (its error record); anything there must open as a file.
    std::error_code ec;
    // symlink_status does not follow a link, so a link to nowhere counts as present and is
    // reported here, not by the plug-in.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)) &&
        !platform::core::open_regular_file(file)) {
      err << "Unable to open file " << file << ": " << platform::core::open_error_text(errno) << "\n";
      return false;
    }
    // The formats are asked in order and the first to accept the file wins. One without a check
    // function is passed over.
    for (int i = 0; i < plugin.format_count() && format < 0; ++i) {
      auto check = plugin.op<vio::KvCheckFormatFn>(i, vio::kOpCheckFormat);
      if (check && check(file.c_str()) == 1) format = i;
    }
    if (format < 0) {
      err << "not a file of this plug-in: " << recorded_error() << "\n";
      return false;
    }
    // `info` starts zeroed and its last byte is left alone, so the name is always ended.
    std::strncpy(info.file_name, file.c_str(), sizeof info.file_name - 1);
    auto size = fs::file_size(file, ec);
    // The field is a signed 32-bit number: a file of 3 GB is given as 2147483647, and so is one
    // whose size cannot be read.
    info.file_size = ec || size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(size);
    if (plugin.op<vio::KvGetFileInfoFn>(format, vio::kOpGetFileInfo)(&info) != 1) {
      err << "file information: " << recorded_error() << "\n";
      return false;
    }
    filled = true;
    // The information may name another format than the one whose check passed, and later calls
    // must go to that one. An unknown bit keeps the first choice.
    if (int f = plugin.format_of_bit(info.format_bit); f >= 0) format = f;
    return true;
  }
  // Before a read: the plug-in's picture and every frame the host writes are sized from the header.
  bool picture_fits(std::ostream& err) const {
    std::string why;
    if (viohost::picture_fits(info.width, info.height, why)) return true;
    err << "refused: " << why << "\n";
    return false;
  }
};

// The folder a command writes its pictures to, made when missing; false after saying why not.
bool make_output_folder(const std::string& dir, std::ostream& err) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The folder being there decides, not the error code, so one that existed before is as good as a
  // new one.
  if (fs::is_directory(dir)) return true;
  err << "cannot make the folder " << dir << ": " << (ec ? ec.message() : "a file of that name is in the way") << "\n";
  return false;
}

// State of one save for the static host callbacks.
struct SaveHost {
  // Sorted by name before the save starts; the position in the list is the frame number the
  // plug-in asks for.
  std::vector<fs::path> files;
  std::string temp;
  // The plug-in is handed a pointer into these pictures and reads it after the callback has
  // returned, so they live here and not in the callback. Frame, stamp and page preview have one
  // each, so that asking for one does not overwrite another.
  Dib current;
  Dib stamp;
  Dib page_frame;  // the frame a save-option page asked for last
  // Borrowed from run_save, which owns the sound; null when the save has none.
  SaveSound* sound = nullptr;
  // Why a callback answered 0. run_save prints it when the plug-in reports the save as stopped.
  std::string failure;
};
// Set by run_save just before its first call for the job and cleared after the last. save_proc
// relies on it being set; page_frame_proc checks.
SaveHost* g_save = nullptr;

// Answers 1 to go on and 0 to stop, and codes it does not know get 1. For pictures, `data` holds
// the wanted bitmap header and `out` receives the address of the finished DIB.
std::int32_t save_proc(vio::KvSaveInfo*, std::int32_t code, std::int32_t a, std::int32_t b, void* data, void* out) {
  SaveHost& h = *g_save;
  switch (code) {
    case vio::kSaveFrame:
    case vio::kSaveThumbnail: {
      // A thumbnail is made from the first picture, whatever number comes with it. A negative
      // number turned into size_t would be huge, but the test of `a` below refuses it first.
      std::size_t index = code == vio::kSaveThumbnail ? 0 : static_cast<std::size_t>(a);
      if (a < 0 || index >= h.files.size() || data == nullptr || out == nullptr) return 0;
      Dib raw;
      std::string why;
      if (!read_bmp(h.files[index], raw, why)) {
        h.failure = h.files[index].string() + ": " + why;
        return 0;
      }
      const BITMAPINFOHEADER& want = static_cast<const BITMAPINFO*>(data)->bmiHeader;
      Dib& target = code == vio::kSaveThumbnail ? h.stamp : h.current;
      bool ok = false;
      try {
        // A thumbnail is made 24 bits deep from the picture as it is, while a frame is converted
        // to the header the plug-in sent.
        ok = code == vio::kSaveThumbnail ? to_24(raw, target) : convert_to(raw, want, target, why);
      } catch (const std::bad_alloc&) {  // never into the plug-in that called back
        why = kNoMemoryForPixels;
      }
      if (!ok) {
        // to_24 gives no reason, so a stamp that fails is answered with 0 and leaves no text.
        if (code == vio::kSaveFrame) h.failure = h.files[index].string() + ": " + why;
        return 0;
      }
      *static_cast<const std::uint8_t**>(out) = target.data();
      return 1;
    }
    case vio::kSaveTempFile:
      // Without temp= the plug-in gets a null pointer, and the answer is still 1.
      if (out) *static_cast<const char**>(out) = h.temp.empty() ? nullptr : h.temp.c_str();
      return 1;
    case vio::kSaveAudioBegin:
    case vio::kSaveAudio:
      if (h.sound == nullptr) {
        h.failure = "the plug-in asked for sound, and the save has none";
        return 0;
      }
      return h.sound->answer(code, a, b, data, out, h.failure);
    default: return 1;
  }
}

// The frames of the save for the pages' previews: code 28 asks whether there are any, 21 asks for one at the
// job's size in 24 bits (the value points at the frame number and receives the packed DIB), 25 and 29 begin
// and end.
std::int32_t page_frame_proc(vio::Handle32, vio::KvSaveInfo* job, std::int32_t code, std::intptr_t value) {
  // Unlike save_proc this can be reached with no save running, and then simply has no frames to
  // offer.
  SaveHost* h = g_save;
  if (h == nullptr || job == nullptr) return 0;
  switch (code) {
    case vio::kSaveVideoFormat: return h->files.empty() ? 0 : 1;
    case vio::kSaveFrame: {
      auto* slot = reinterpret_cast<std::intptr_t*>(value);
      // The same slot carries the frame number in and the picture's address out, so the number is
      // checked before anything is written to it.
      if (slot == nullptr || *slot < 0 || std::size_t(*slot) >= h->files.size()) return 0;
      // The size comes from the job at the time of the call, so the preview matches the frames to
      // be saved.
      BITMAPINFOHEADER want{};
      want.biWidth = job->width;
      want.biHeight = job->height;
      want.biBitCount = 24;
      Dib raw;
      std::string why;
      bool ok = false;
      try {
        // `why` goes nowhere: a page learns only that there is no picture, and the save itself is
        // not marked as failed.
        ok = read_bmp(h->files[std::size_t(*slot)], raw, why) && convert_to(raw, want, h->page_frame, why);
      } catch (const std::bad_alloc&) {  // never into the plug-in that called back
        ok = false;
      }
      if (!ok) return 0;
      *slot = reinterpret_cast<std::intptr_t>(h->page_frame.data());
      return 1;
    }
    default: return 1;
  }
}

// The active option section of a program for the plug-in's kind of format.
std::string active_section(const vio::KvFormatInfo& f, const std::string& program) {
  // A program named X gets "Active_X_AVI" for an AVI format and "Active_X_FLC" for every other
  // kind.
  return "Active_" + program + (f.format_bit == vio::kFormatAvi ? "_AVI" : "_FLC");
}

// A frame rate typed by the user, as frames per 1000 seconds; false when it is none.
bool parse_frame_rate(const std::string& text, std::uint32_t& rate) {
  char* end = nullptr;
  double fps = std::strtod(text.c_str(), &end);
  // The whole text must be a number. Writing !(fps > 0) also turns away NaN, which every
  // comparison fails, and the upper limit keeps the product below at 1000000000, within 32 bits.
  if (end == text.c_str() || *end != '\0' || !(fps > 0) || fps > 1000000) return false;
  // "29.97" becomes 29970. A tiny rate such as 0.0001 would round to 0, so it is raised to 1.
  rate = static_cast<std::uint32_t>(std::max(1L, std::lround(fps * 1000)));
  return true;
}

// The sound of a save from its keys: none without audio=; false after saying why not.
bool open_sound(const SaveKeys& keys, const vio::KvFormatInfo& format, bool direct, std::optional<SaveSound>& sound,
                std::uint32_t& tag, std::ostream& err) {
  if (keys.audio.empty()) {
    if (!keys.audio_tag.empty()) err << "audiotag=" << keys.audio_tag << " needs a sound: audio=SOUND.wav\n";
    // No sound is a success, unless a tag was given for a sound that is not there.
    return keys.audio_tag.empty();
  }
  if (direct || format.format_bit != vio::kFormatAvi) {
    err << "audio=" << keys.audio << ": " << (direct ? "compress makes frames only" : "this format holds no sound")
        << "\n";
    return false;
  }
  tag = 1;
  if (!keys.audio_tag.empty()) {
    char* end = nullptr;
    // Base 0 takes 0x55 as well as 85, and reads a leading 0 as octal, so 010 is 8.
    unsigned long v = std::strtoul(keys.audio_tag.c_str(), &end, 0);
    // strtoul accepts a minus sign and wraps the value round, which could land a negative number
    // back in range; hence the look at the first character.
    if (end == keys.audio_tag.c_str() || *end != '\0' || v > 0xFFFF || keys.audio_tag[0] == '-') {
      err << "audiotag=" << keys.audio_tag << " is not a format tag (0 to 0xFFFF)\n";
      return false;
    }
    tag = static_cast<std::uint32_t>(v);
  }
  std::string why;
  // Built in place in the caller's optional, because the save keeps a pointer to it until the job
  // is done.
  if (!sound.emplace().open(keys.audio, why)) {
    err << "cannot take the sound " << why << "\n";
    return false;
  }
  return true;
}

// settings=FILE as the plug-in is to get it: a path on the command line is taken from the current folder (the
// settings layer would take a relative one from the settings folder), within the length the plug-in keeps.
bool settings_path_of(const std::string& given, std::string& path, std::ostream& err) {
  std::error_code ec;
  // lexically_normal removes "." and ".." by text alone, without looking at links on the disk.
  path = fs::absolute(given, ec).lexically_normal().string();
  if (ec) {
    err << "settings=" << given << ": " << ec.message() << "\n";
    return false;
  }
  // Measured on the full path, so a short name can still be refused when the current folder lies
  // deep.
  if (path.size() > vio::kSettingsPathLength) {
    err << "settings=" << given << ": the path " << path << " is longer than " << vio::kSettingsPathLength
        << " characters\n";
    return false;
  }
  return true;
}

// A compressor the settings name that the saved file does not use: the plug-in has none of that name and
// saved the frames uncompressed, as it does for a compressor that is not installed.
void say_missing_compressor(const VioPlugin& plugin, const std::string& section, const std::string& settings,
                            const std::string& file, std::ostream& err) {
  // The codec is read back from the settings and not from the command line, so one stored there
  // earlier counts too.
  const std::string codec = platform::win::profile_string(section, "Codec", "", settings);
  if (codec.empty()) return;
  OpenFile saved(plugin);
  std::ostringstream unread;  // a file that cannot be read back was reported saved: no more to say
  // A video_fourcc of 0 in the file just written means uncompressed frames. Opening it runs the
  // plug-in's own check and information calls, and `saved` frees the result.
  if (saved.open(file, unread) && saved.info.video_fourcc == 0)
    err << "codec " << codec << " is not installed: the video is saved uncompressed\n";
}

}  // namespace

int run_info(const VioPlugin& plugin, const std::string& file, std::ostream& out, std::ostream& err) {
  // The formats are listed before the file is opened, so they appear even when the file is
  // refused.
  out << "formats: " << plugin.format_count() << "\n";
  for (int i = 0; i < plugin.format_count(); ++i) {
    const auto& f = plugin.format(i);
    out << "format " << i << ": " << f.extension << " \"" << f.description << "\" bit " << f.format_bit << "\n";
  }
  OpenFile of(plugin);
  if (!of.open(file, err)) return 1;
  const auto& info = of.info;
  char rate[32];
  // Rates are kept as frames per 1000 seconds: 29970 prints as 29.970.
  std::snprintf(rate, sizeof rate, "%.3f", info.frame_rate / 1000.0);
  out << "file: " << info.file_name << "\n"
      << "format: " << plugin.format(of.format).extension << " (bit " << info.format_bit << ")\n"
      << "size: " << info.width << " x " << info.height << ", " << info.depth << " bits per pixel\n"
      << "frames: " << info.frame_count << "\n"
      << "frame rate: " << rate << " fps\n";
  if (info.has_audio)
    out << "sound: " << info.audio_rate << " Hz, " << info.audio_channels
        << (info.audio_channels == 1 ? " channel, " : " channels, ") << info.audio_bits << " bits, "
        << info.audio_length << " samples (format tag " << info.audio_tag << ")\n";
  vio::Handle32 preview = 0;
  auto get_preview = plugin.op<vio::KvGetPreviewFn>(of.format, vio::kOpGetPreview);
  std::int32_t r = get_preview ? get_preview(&of.info, &preview) : 0;
  if (r == 1 && preview != 0) {
    // The preview is a global memory handle that becomes the host's. It is locked to read the
    // header, then unlocked and freed here whether or not the header could be decoded.
    const auto* p = static_cast<const std::uint8_t*>(platform::win::GlobalLock(preview));
    BITMAPINFOHEADER h;
    if (p && platform::win::decode(std::span<const std::uint8_t>(p, kBitmapInfoHeaderSize), h))
      out << "preview: " << h.biWidth << " x " << h.biHeight << "\n";
    platform::win::GlobalUnlock(preview);
    platform::win::GlobalFree(preview);
  } else {
    out << "preview: none\n";
  }
  auto misc = plugin.op<vio::KvGetMiscDataFn>(of.format, vio::kOpGetMiscData);
  if (misc) {
    // The first call, without a buffer, only asks for the length; the second fetches the text.
    std::int32_t need = misc(&of.info, 3, nullptr, 0);
    if (need > 0 && need <= 4096) {
      // One byte more than asked for, left zero, ends the text even if the plug-in fills the whole
      // length.
      std::vector<char> buf(static_cast<std::size_t>(need) + 1, '\0');
      if (misc(&of.info, 3, buf.data(), need) > 0) out << "name: " << buf.data() << "\n";
    }
  }
  return 0;
}

int run_read(const VioPlugin& plugin, const std::string& file, const std::string& outdir, std::ostream& out,
             std::ostream& err) {
  OpenFile of(plugin);
  // The order matters: a picture too large is refused before any folder is made or reading begins.
  if (!of.open(file, err) || !of.picture_fits(err) || !make_output_folder(outdir, err)) return 1;
  vio::KvReadHandle handle = 0;
  if (plugin.op<vio::KvReadVideoBeginFn>(of.format, vio::kOpReadVideoBegin)(&of.info, &handle) != 1) {
    err << "reading: " << recorded_error() << "\n";
    return 1;
  }
  auto read = plugin.op<vio::KvReadVideoFn>(of.format, vio::kOpReadVideo);
  int status = 0;
  for (std::uint32_t i = 0; i < of.info.frame_count && status == 0; ++i) {
    const std::uint8_t* dib = nullptr;
    common::PackedDib frame;
    std::string why;
    char name[32];
    std::snprintf(name, sizeof name, "frame%05u.bmp", i);
    // The pointer is the plug-in's own memory. It is written out before the next frame is read and
    // is not freed here.
    if (read(&of.info, static_cast<std::int32_t>(i), &dib, handle) != 1 || dib == nullptr) {
      err << "frame " << i << ": " << recorded_error() << "\n";
      status = 1;
    } else if (!common::view_packed_dib(dib, frame) || !write_bmp24(fs::path(outdir) / name, frame, why)) {
      // `why` is empty when the DIB could not even be viewed, since only write_bmp24 fills it.
      err << "frame " << i << ": " << (why.empty() ? "unusable picture" : why) << "\n";
      status = 1;
    }
  }
  // Reached after a failed frame as well, because a begin that succeeded needs its end. The
  // failure is kept in `status`.
  plugin.op<vio::KvReadVideoEndFn>(of.format, vio::kOpReadVideoEnd)(&of.info, handle);
  if (status == 0) out << of.info.frame_count << " frames\n";
  return status;
}

namespace {

// kvDirectCompressVideo for every frame of the job, each written as the compressed bytes of its DIB.
int direct_compress(const VioPlugin& plugin, vio::KvSaveInfo& job, const SaveHost& host, const std::string& outdir,
                    std::ostream& out, std::ostream& err) {
  auto compress = plugin.shared<vio::KvDirectCompressVideoFn>(vio::kOrdinalDirectCompressVideo);
  if (compress == nullptr) {
    err << "the plug-in has no direct compression\n";
    return 1;
  }
  if (!make_output_folder(outdir, err)) return 1;
  // Every picture is brought to the job's size in 24 bits, as the pictures in the folder may
  // differ from the first.
  BITMAPINFOHEADER want{};
  want.biWidth = job.width;
  want.biHeight = job.height;
  want.biBitCount = 24;
  for (std::size_t i = 0; i < host.files.size(); ++i) {
    Dib raw, frame;
    std::string why;
    if (!read_bmp(host.files[i], raw, why) || !convert_to(raw, want, frame, why)) {
      err << host.files[i].string() << ": " << why << "\n";
      return 1;
    }
    const std::uint8_t* coded = nullptr;
    if (compress(&job, frame.data(), &coded, static_cast<std::int32_t>(i), 1) != 1 || coded == nullptr) {
      err << "frame " << i << ": " << recorded_error() << "\n";
      return 1;
    }
    BITMAPINFOHEADER h;
    platform::win::decode(std::span<const std::uint8_t>(coded, kBitmapInfoHeaderSize), h);
    char name[32];
    std::snprintf(name, sizeof name, "frame%05zu.bin", i);
    std::ofstream f(fs::path(outdir) / name, std::ios::binary);
    // The bitmap header is left out, so the file holds only the coded bytes, biSizeImage of them.
    f.write(reinterpret_cast<const char*>(coded) + kBitmapInfoHeaderSize, static_cast<std::streamsize>(h.biSizeImage));
    if (!f) {
      err << "cannot write " << (fs::path(outdir) / name).string() << ": " << std::strerror(errno) << "\n";
      return 1;
    }
    // The code's lowest byte is its first letter: 0x47504A4D prints as MJPG. The fifth byte ends
    // the text.
    char tag[5] = {char(h.biCompression), char(h.biCompression >> 8), char(h.biCompression >> 16),
                   char(h.biCompression >> 24), 0};
    out << "frame " << i << ": " << tag << " " << h.biSizeImage << " bytes\n";
  }
  out << host.files.size() << " frames compressed\n";
  return 0;
}

}  // namespace

int run_setrate(const VioPlugin& plugin, const std::string& file, const std::string& fps, std::ostream& out,
                std::ostream& err) {
  std::uint32_t rate = 0;
  // Parsed before the file is touched, so a mistyped rate changes nothing.
  if (!parse_frame_rate(fps, rate)) {
    err << "rate " << fps << " is not a frame rate\n";
    return 1;
  }
  auto modify = plugin.shared<vio::KvDirectModifyFn>(vio::kOrdinalDirectModify);
  if (modify == nullptr) {
    err << "the plug-in cannot change the frame rate of a file\n";
    return 1;
  }
  OpenFile of(plugin);
  if (!of.open(file, err)) return 1;
  if (modify(&of.info, vio::kModifyFrameRate, rate, 0) != 1) {
    err << "setrate: " << recorded_error() << "\n";
    return 1;
  }
  char text[32];
  // Prints the rate as it was stored, so 29.9704 typed shows as 29.970.
  std::snprintf(text, sizeof text, "%.3f", rate / 1000.0);
  out << file << ": the main header's frame rate is now " << text << " fps\n";
  return 0;
}

int run_fields(const VioPlugin& plugin, const std::string& file, const std::string& outdir, std::ostream& out,
               std::ostream& err) {
  OpenFile of(plugin);
  if (!of.open(file, err) || !of.picture_fits(err)) return 1;
  auto begin = plugin.shared<vio::KvReadFieldBeginFn>(vio::kOrdinalReadFieldBegin);
  auto read = plugin.shared<vio::KvReadFieldFn>(vio::kOrdinalReadField);
  auto end = plugin.shared<vio::KvReadFieldEndFn>(vio::kOrdinalReadFieldEnd);
  // All three functions are needed. They are shared entry points, so a plug-in may have formats
  // and still lack them.
  if (!begin || !read || !end) {
    err << "the plug-in has no field reading\n";
    return 1;
  }
  if (!make_output_folder(outdir, err)) return 1;
  vio::KvReadHandle handle = 0;
  if (begin(&of.info, &handle, 0) != 1) {
    err << "fields: " << recorded_error() << "\n";
    return 1;
  }
  BITMAPINFOHEADER want{};
  want.biWidth = of.info.width;
  // A field is every other row, so half the height; an odd last row is dropped.
  want.biHeight = of.info.height / 2;
  want.biBitCount = 24;
  // The product is formed in 64 bits. A 720 x 480 picture has rows of 2160 bytes and 240 rows to a
  // field, 518400 bytes.
  want.biSizeImage = static_cast<DWORD>(platform::win::dib_stride(want.biWidth, 24) * std::uint64_t(want.biHeight));
  int status = 0, written = 0;
  auto key_of = plugin.shared<vio::KvReadCompVideoFn>(vio::kOrdinalReadCompVideo);
  vio::KvReadHandle video = 0;
  // The key flags need a video reading of their own beside the field reading. If the plug-in
  // cannot give one, `video` stays 0 and every frame is tried.
  if (key_of && plugin.op<vio::KvReadVideoBeginFn>(of.format, vio::kOpReadVideoBegin)(&of.info, &video) != 1) video = 0;
  for (std::uint32_t i = 0; i < of.info.frame_count && status == 0; ++i) {
    // Fields come from key frames only: the key flag of the frame's compressed sample says which are.
    const std::uint8_t* sample = nullptr;
    // Starts as a key frame, so one whose flag cannot be read is still tried and not skipped. A
    // frame skipped below does not count as a failure.
    std::int32_t key = 1;
    if (video != 0 && key_of(&of.info, static_cast<std::int32_t>(i), &sample, 0, &key, 0x0FFFFFFF, video) == 1 &&
        key == 0) {
      out << "frame " << i << ": not a key frame\n";
      continue;
    }
    for (int field = 1; field <= 2 && status == 0; ++field) {
      // The field number, 1 or 2, travels to the plug-in in this otherwise unused header field.
      want.biXPelsPerMeter = field;
      Dib dib;
      try {
        platform::win::encode(dib, want);
        // Makes room for the pixels behind the header, because the plug-in writes the field
        // straight into this buffer.
        dib.resize(kBitmapInfoHeaderSize + want.biSizeImage);
      } catch (const std::bad_alloc&) {
        err << "frame " << i << " field " << field << ": " << kNoMemoryForPixels << "\n";
        status = 1;
        break;
      }
      std::string why;
      char name[40];
      std::snprintf(name, sizeof name, "field%05u_%d.bmp", i, field);
      // Copied before the call and cleared of the field number, so that the saved BMP does not
      // claim a resolution of 1 or 2 pixels per metre.
      BITMAPINFOHEADER plain = want;
      plain.biXPelsPerMeter = 0;
      std::vector<std::uint8_t> head;
      if (read(&of.info, static_cast<std::int32_t>(i), &want, dib.data() + kBitmapInfoHeaderSize, handle) != 1) {
        err << "frame " << i << " field " << field << ": " << recorded_error() << "\n";
        status = 1;
        break;
      }
      platform::win::encode(head, plain);
      // Overwrites the first header in place; both encode to the same length, so the pixels behind
      // it stay put.
      std::copy(head.begin(), head.end(), dib.begin());
      if (!write_bmp24(fs::path(outdir) / name, dib, why)) {
        err << name << ": " << why << "\n";
        status = 1;
      }
      ++written;
    }
  }
  // Both readings are ended on success and on failure, the video one only if it was begun.
  if (video != 0) plugin.op<vio::KvReadVideoEndFn>(of.format, vio::kOpReadVideoEnd)(&of.info, video);
  end(&of.info, handle);
  if (status == 0) out << written << " fields\n";
  return status;
}

// Works in three stages: check all the arguments and store the options, build the job with its
// handles, then run one of direct compression, preview or save. Everything the job points to is a
// local of this function and must stay unmoved until the handles are released at the end.
int run_save(const VioPlugin& plugin, const std::string& out_file, int format, const std::string& indir,
             const std::vector<std::string>& options, std::ostream& out, std::ostream& err, const SaveSteps& steps) {
  if (format < 0 || format >= plugin.format_count()) {
    err << "format " << format << " is not one of the plug-in's 0 to " << plugin.format_count() - 1 << "\n";
    return 1;
  }
  // The comparison includes equality, which leaves room for the closing zero.
  if (out_file.size() >= sizeof(vio::KvSaveInfo::file_name)) {
    err << "output name too long\n";
    return 1;
  }
  SaveKeys keys;
  std::string why;
  if (!parse_save_keys(options, plugin.format(format).format_bit, keys, why)) {
    err << why << "\n";
    return 1;
  }
  std::uint32_t frame_rate = 0;
  if (!parse_frame_rate(keys.rate, frame_rate)) {
    err << "rate " << keys.rate << " is not a frame rate\n";
    return 1;
  }
  std::optional<SaveSound> sound;
  std::uint32_t audio_tag = 1;
  if (!open_sound(keys, plugin.format(format), steps.direct, sound, audio_tag, err)) return 1;
  SaveHost host;
  host.temp = keys.temp;
  host.sound = sound ? &*sound : nullptr;
  std::error_code ec;
  // With an error code given, a folder that cannot be opened yields an empty loop, and `ec` tells
  // it apart from a folder without pictures.
  for (const auto& e : fs::directory_iterator(indir, ec)) {
    std::string ext = e.path().extension().string();
    // tolower needs a value in the range of unsigned char, and a letter outside ASCII may be
    // negative as a plain char. Thus .BMP and .Bmp are taken too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (e.is_regular_file() && ext == ".bmp") host.files.push_back(e.path());
  }
  if (ec) {
    err << "cannot list " << indir << ": " << ec.message() << "\n";
    return 1;
  }
  // A folder lists its files in no fixed order. Sorting compares text, so frame10.bmp comes before
  // frame2.bmp unless the numbers are padded with zeros.
  std::sort(host.files.begin(), host.files.end());
  if (host.files.empty()) {
    err << "no BMP files in " << indir << "\n";
    return 1;
  }
  // The first picture sets the size of the whole job; later ones are converted to whatever the
  // plug-in asks for.
  Dib first;
  if (!read_bmp(host.files[0], first, why)) {
    err << host.files[0].string() << ": " << why << "\n";
    return 1;
  }
  std::string program = keys.program;
  std::string settings;
  if (!keys.settings.empty() && !settings_path_of(keys.settings, settings, err)) return 1;

  // Without a settings file of the user's, the options live in a private one for this run only (a run that
  // is killed leaves its folder to the next run to remove), or in the plug-in's own when they are to be kept.
  std::optional<platform::core::ScopedTempFolder> private_dir;
  // A settings= on the command line wins over the step's wish for the plug-in's own file.
  const bool plugin_own = settings.empty() && steps.plugin_settings;
  if (plugin_own) {
    settings = kPluginSettingsFile;
  } else if (settings.empty()) {
    private_dir.emplace("viohost-");
    if (private_dir->path().empty()) {
      err << "cannot make a settings folder in the temporary folder: " << std::strerror(errno) << "\n";
      return 1;
    }
    settings = (private_dir->path() / "viohost.ini").string();
  }
  const std::string section = active_section(plugin.format(format), program);
  for (const auto& [key, value] : keys.options) {
    // Cleared first, so that an error left by an earlier call is not reported as the cause of this
    // one.
    errno = 0;
    if (!platform::win::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), settings.c_str())) {
      // Without a system error the settings layer refused the text itself.
      err << "option " << key << " cannot be stored in " << settings << ": "
          << (errno != 0 ? std::strerror(errno) : "a line break, or a ']' in program=, cannot be kept there") << "\n";
      return 1;
    }
  }

  // A save with the palette file as its palette fails late with only "cannot open" when none is named; a
  // preview plays without it, and the sheet's own page asks for it.
  if (!steps.play && !steps.ask && platform::win::profile_string(section, "CommPal", "", settings) == "4" &&
      platform::win::profile_string(section, "CustomPalFile", "", settings).empty()) {
    err << "CommPal=4 needs CustomPalFile=FILE, the palette file to use: none is given\n";
    return 1;
  }

  vio::KvHostSettings hs{};
  // The handle stands for the string's own buffer, so `program` and `settings` must not change
  // from here on.
  hs.program_name = platform::core::handle_register(program.data(), platform::core::HandleKind::HostRecord);
  hs.settings_path =
      plugin_own ? 0 : platform::core::handle_register(settings.data(), platform::core::HandleKind::HostRecord);
  vio::KvSaveInfo job{};
  job.host_settings = platform::core::handle_register(&hs, platform::core::HandleKind::HostRecord);
  BITMAPINFOHEADER fh = dib_header(first);
  job.has_video = 1;
  job.streams = vio::kStreamVideo;
  job.width = static_cast<std::uint16_t>(fh.biWidth);
  // A top-down bitmap has a negative height: -480 is given to the plug-in as 480.
  job.height = static_cast<std::uint16_t>(fh.biHeight < 0 ? -fh.biHeight : fh.biHeight);
  // Depth and compressor are left to the stored options, which the plug-in reads in the option
  // call below.
  job.depth = vio::kDepthFromOption;
  job.video_fourcc = vio::kCompressorFromOption;
  job.frame_count = static_cast<std::int32_t>(host.files.size());
  job.frame_rate = frame_rate;
  std::strncpy(job.file_name, out_file.c_str(), sizeof job.file_name - 1);
  if (sound) sound->give_to(job, audio_tag);

  // The pages' previews get the frames through the page host.
  vio::KvPageHost page_host{};
  if (steps.ask) {
    // The inner cast lets the compiler check the function against the callback type before the
    // outer one erases it.
    page_host.frame_proc = platform::core::handle_register(
        reinterpret_cast<void*>(static_cast<vio::KvPageFrameProc>(page_frame_proc)), platform::core::HandleKind::Other);
    job.page_host = platform::core::handle_register(&page_host, platform::core::HandleKind::HostRecord);
  }

  // Failure until proven otherwise, so the branches that only print a reason need not set it.
  int status = 1;
  g_save = &host;
  // Fills the job from the options written above, so it must come after them and before any step
  // that uses the job. What it allocates is freed below only if it succeeded.
  const bool have_options = plugin.op<vio::KvGetSaveOptionInfoFn>(format, vio::kOpGetSaveOptionInfo)(&job) == 1;
  if (!have_options) {
    err << "save options: " << recorded_error() << "\n";
  } else if (sound && audio_tag != 0 && job.audio_tag != audio_tag) {
    // A tag the plug-in cannot make leaves its own default format in the job: that is not what was asked.
    err << "audiotag=" << keys.audio_tag << ": the plug-in cannot make that audio format: " << recorded_error() << "\n";
  } else if (steps.ask && !steps.ask(job, err)) {
    // Nothing to save: the step said why.
  } else if (steps.direct) {
    status = direct_compress(plugin, job, host, out_file, out, err);
  } else if (steps.play) {
    if (sound) sound->fit_length(job);
    status = steps.play(job, &save_proc, out, err);
  } else {
    // Needs the frame count and rate in the job. True means the sound ran longer than the frames
    // and was shortened, which the closing message mentions.
    const bool cut = sound && sound->fit_length(job);
    std::int32_t r = plugin.op<vio::KvSaveVideoFn>(format, vio::kOpSaveVideo)(0, &job, &save_proc);
    // 1 is a finished save, 0 one stopped by a callback's answer, and anything else a failure with
    // an error record.
    if (r == 1) {
      out << host.files.size() << " frames saved to " << out_file << "\n";
      if (plugin.format(format).format_bit == vio::kFormatAvi)
        say_missing_compressor(plugin, section, settings, out_file, err);
      if (sound) {
        char seconds[64];
        // The length counts samples per channel, so 44100 at 22050 Hz is 2.000 s. The rate is
        // raised to at least 1 to keep a zero out of the division.
        std::snprintf(seconds, sizeof seconds, "%.3f s", double(job.audio_length) / std::max(job.audio_rate, 1u));
        out << "sound: " << seconds << " of " << sound->file() << " at " << job.audio_rate << " Hz"
            << (cut ? ", cut at the end of the last frame" : "") << "\n";
      }
      status = 0;
    } else if (r == 0) {
      err << "save stopped" << (host.failure.empty() ? "" : ": " + host.failure) << "\n";
    } else {
      err << "save failed: " << recorded_error() << "\n";
    }
  }
  // Done while the handles and g_save still stand, since the plug-in gets the same job once more.
  if (have_options) plugin.op<vio::KvFreeSaveOptionInfoFn>(format, vio::kOpFreeSaveOptionInfo)(&job);
  g_save = nullptr;
  // A handle that was not needed is 0 here: the settings path with the plug-in's own file, the
  // page host without pages.
  for (auto h : {job.host_settings, hs.program_name, hs.settings_path, job.page_host, page_host.frame_proc})
    platform::core::handle_release(h);
  return status;
}

int run_sheet(const VioPlugin& plugin, const std::string& out_file, int format, const std::string& indir,
              const std::vector<std::string>& options, std::ostream& out, std::ostream& err) {
  bool second_set = false;
  std::vector<std::string> save_options;
  // pages= is taken out here because it chooses what to show and is no option of the save. If it
  // is given twice, the last one counts.
  for (const std::string& kv : options) {
    if (kv.rfind("pages=", 0) != 0) {
      save_options.push_back(kv);
    } else if (kv == "pages=first" || kv == "pages=second") {
      second_set = kv == "pages=second";
    } else {
      err << "option " << kv << ": the page sets are pages=first and pages=second\n";
      return 1;
    }
  }
  SaveSteps steps;
  // Takes effect only without settings=; then what the user picks is kept in the plug-in's own
  // file for the next time.
  steps.plugin_settings = true;
  // Captures by reference, which holds because run_save calls it before this function returns.
  steps.ask = [&](vio::KvSaveInfo& job, std::ostream& say) {
    // Built only now, as the pages need the job with its options already filled in.
    const std::vector<vio::KvPropSheetPage> records = save_pages(plugin, format, job, second_set);
    if (records.empty()) {
      say << "format " << format << " has no save-option pages" << (second_set ? " in its second set" : "") << "\n";
      return false;
    }
    const SheetWindow window{"viohost - " + fs::path(out_file).filename().string(), framework_help_file(plugin.path())};
    bool accepted = false;
    std::string why;
    // A false result means the sheet could not be shown; a sheet shown and cancelled returns true
    // with `accepted` false. Either way nothing is saved and the command returns 1.
    if (!run_save_sheet(job, records, window, accepted, why)) {
      say << "the save-option pages cannot be shown: " << why << "\n";
      return false;
    }
    if (!accepted) say << "cancelled: nothing saved\n";
    return accepted;
  };
  return run_save(plugin, out_file, format, indir, save_options, out, err, steps);
}

int run_preview(const VioPlugin& plugin, int format, const std::string& indir, const std::vector<std::string>& options,
                std::ostream& out, std::ostream& err) {
  SaveSteps steps;
  // Gets the same callback as a real save, so the preview draws its frames and sound from the same
  // job.
  steps.play = [&](vio::KvSaveInfo& job, vio::KvSaveProc proc, std::ostream& o, std::ostream& e) {
    return play_preview(plugin, job, proc, o, e);
  };
  // The job names a file as a save's does; the preview writes none.
  return run_save(plugin, "preview.avi", format, indir, options, out, err, steps);
}

}  // namespace viohost
