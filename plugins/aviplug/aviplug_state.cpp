/*
 * Keeps the one State object the plug-in works from: codec table, hardware decompressors, default
 * audio format and field-operation flag. On loading, library_attach runs library_setup, which
 * builds the codec table first and then reads the decompressor list and the audio format from the
 * settings file; if no compressor is usable it stops there and library_ready stays false. Later
 * calls look up codecs and depths in that table, or replace the default audio format for a job.
 * The mutex is taken only where the field-operation switch is turned on or off; the other
 * functions here take no lock.
 */
#include "plugins/aviplug/aviplug_state.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "common/report_dll_error.h"
#include "platform/vfw/audio_codec.h"
#include "platform/vfw/compressor_choice.h"
#include "platform/vfw/video_decoder.h"
#include "platform/vfw/video_encoder.h"
#include "platform/win/module_services.h"
#include "platform/win/private_profile.h"
#include "platform/win/registry_values.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "plugins/vio_support/plugin_basics.h"

namespace aviplug {
namespace {

struct State {
  vio_support::PluginBasics basics{kStrings, kStrSettingsFile, kStrHelpFile, KX_THIS_MODULE};
  std::mutex lock;
  std::vector<CodecEntry> codecs;
  std::vector<std::uint32_t> hardware;
  bool disable1 = false, disable2 = false;
  AudioFormat audio = default_pcm_format();
  bool ready = false;
  bool field_operation = false;
};

// Constructed by the first call, which library_attach makes during loading; later calls return the
// same object.
State& state() {
  static State s;
  return s;
}

__attribute__((constructor)) void library_attach() {
  // Comes before set-up because build_codec_table may already report a compressor that cannot be
  // opened.
  SetDllErrorStrings(&kStrings);
  state().ready = library_setup();
}

// The first character goes into the lowest byte: "MJPG" (4D 4A 50 47) gives 0x47504A4D. The inner
// casts stop a character above 0x7F from sign-extending over the other bytes. The string must hold
// at least four characters.
constexpr std::uint32_t fcc(const char* s) {
  return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
         std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

int read_int(const char* section, unsigned key, int def) {
  std::string k = kStrings.text(key);
  // A key id without text gives the default, and the file is not asked.
  if (k.empty()) return def;
  std::string file = settings_file();
  return int(platform::win::GetPrivateProfileIntA(section, k.c_str(), def, file.c_str()));
}

}  // namespace

bool library_ready() { return state().ready; }

}  // namespace aviplug

vio_support::PluginBasics& vio_support::plugin_basics() { return aviplug::state().basics; }

namespace aviplug {

std::string string_text(unsigned id) { return kStrings.text(id); }

// --- codec table ---

const std::vector<CodecEntry>& codec_table() { return state().codecs; }
namespace {
// In set_codec_state the parameter named state hides the state() function, so the writable table
// is reached through this helper.
std::vector<CodecEntry>& state_codecs() { return state().codecs; }
}  // namespace

// Opens an encoder for each listed compressor to learn its output depth and installs the table
// only when it is finished. A rebuild drops the states stored by set_codec_state and invalidates
// references to the old entries.
std::size_t build_codec_table() {
  using namespace platform::vfw;
  std::vector<CodecEntry> table;
  std::uint32_t index = 0;
  for (const CompressorInfo& c : ICCompressorList()) {
    // The limit counts accepted entries, so skipped compressors do not use it up.
    if (table.size() >= kMaxCodecs) break;
    // Counted before any skip, so index follows the enumeration and not the table: if only the
    // first compressor is skipped, the second has index 1 but sits in slot 0.
    std::uint32_t i = index++;
    if (c.fccHandler == kHandlerDib) continue;  // uncompressed is the "none" choice, not a compressor
    CodecEntry e;
    e.index = i;
    e.fourcc = c.fccHandler;
    if (c.flags & VIDCF_QUALITY) e.flags |= kCodecQuality;
    if (c.flags & VIDCF_TEMPORAL) e.flags |= kCodecTemporal;
    // Output format proposed for a 320 x 240 frame: its depth sets the data type. Frames of every depth
    // reach the compressors of this port as 24-bit frames (the plug-in converts them), so one question does.
    BITMAPINFOHEADER in;
    in.biWidth = 320;
    in.biHeight = 240;
    in.biBitCount = 24;
    // 320 pixels of 3 bytes make a row of 960 bytes, already a multiple of 4, so the frame takes
    // 960 * 240 = 230400 bytes.
    in.biSizeImage = DWORD(platform::win::dib_stride(320, 24) * 240);
    AVICOMPRESSOPTIONS o;
    o.fccType = ICTYPE_VIDEO;
    o.fccHandler = c.fccHandler;
    std::unique_ptr<VideoEncoder> enc;
    // A compressor that fails to open is reported and left out, and the scan goes on with the next
    // one.
    if (CreateVideoEncoder(o, in, 25, 1, enc) != AVIERR_OK) {
      report(kErrCodec, kModuleCodecs, 201);
      continue;
    }
    BITMAPINFOHEADER out;
    if (platform::win::decode(enc->output_format(), out)) {
      if (out.biBitCount == 8) e.data_types |= 1;
      else if (out.biBitCount == 16) e.data_types |= 2;
      else if (out.biBitCount == 24) e.data_types |= 4;
    }
    // Dropping entries without a known depth means data_types_of never gives an empty list for a
    // table entry.
    if (e.data_types == 0 || c.description.empty()) continue;
    e.description = c.description.substr(0, 127);
    // Every compressor of this port has an about text and a configure dialog (quality, key frames, bit rate).
    e.has_about = ICCompressorAbout(c.fccHandler).empty() ? 0 : 1;
    e.has_configure = e.has_about;
    // Without the matching flag an entry keeps the defaults of CodecEntry: key rate 1 and quality
    // 10000.
    if (e.flags & (kCodecTemporal | kCodecFastTemporal)) e.default_key_rate = std::uint32_t(c.defaultKeyRate);
    if (e.flags & kCodecQuality) e.default_quality = std::uint32_t(c.defaultQuality);
    table.push_back(std::move(e));
  }
  state().codecs = std::move(table);
  return state().codecs.size();
}

void set_codec_state(int index, std::vector<std::uint8_t> state) {
  auto& t = state_codecs();
  if (index >= 0 && std::size_t(index) < t.size()) t[std::size_t(index)].state = std::move(state);
}

// Setting bit 0x20 in every byte folds letter case: 'D' (0x44) and 'd' (0x64) both become 0x64.
// Digits already have the bit, and a zero byte compares equal to a space.
bool same_fourcc(std::uint32_t a, std::uint32_t b) { return (a | 0x20202020u) == (b | 0x20202020u); }

// The first match wins when two entries share a FOURCC.
int codec_lookup(std::uint32_t fourcc) {
  const auto& t = codec_table();
  for (std::size_t i = 0; i < t.size(); ++i)
    if (same_fourcc(t[i].fourcc, fourcc)) return int(i);
  return -1;
}

std::uint32_t codec_fourcc(int index) {
  const auto& t = codec_table();
  return index >= 0 && std::size_t(index) < t.size() ? t[std::size_t(index)].fourcc : 0;
}

// Combo 1 is table entry 0, hence the subtraction below. Bits 5 (1 + 4) give {8, 24}, so data type
// 1 of that compressor means 24 bits. A combo beyond the table is treated like "none".
std::vector<int> data_types_of(int combo) {
  const auto& t = codec_table();
  if (combo <= 0 || std::size_t(combo) > t.size()) return {8, 16, 24};
  std::vector<int> out;
  std::uint32_t bits = t[std::size_t(combo - 1)].data_types;
  if (bits & 1) out.push_back(8);
  if (bits & 2) out.push_back(16);
  if (bits & 4) out.push_back(24);
  return out;
}

int depth_of_data_type(int combo, int data_type) {
  auto d = data_types_of(combo);
  return data_type >= 0 && std::size_t(data_type) < d.size() ? d[std::size_t(data_type)] : 0;
}

// Inverse of depth_of_data_type: for the list {8, 24}, depth 24 gives 1 and depth 16 gives -1.
int data_type_of_depth(int combo, int depth) {
  auto d = data_types_of(combo);
  for (std::size_t i = 0; i < d.size(); ++i)
    if (d[i] == depth) return int(i);
  return -1;
}

// --- hardware decompressors ---

std::vector<std::uint32_t> parse_hardware_codecs(const std::string& value) {
  std::vector<std::uint32_t> out;
  if (value.size() > 3) {
    // Exactly four characters are taken as they stand, spaces included, whereas the list form
    // below removes spaces.
    if (value.size() == 4) {
      out.push_back(fcc(value.c_str()));
    } else {
      std::string text = value;
      // The closing comma makes the loop store the last piece as well: "MJPG, DVSD" becomes "MJPG,
      // DVSD," and gives two codes.
      if (text.back() != ',') text += ',';
      std::string piece;
      for (char ch : text) {
        if (ch == ',') {
          // Pieces of any other length are dropped, as are codes after the tenth.
          if (piece.size() == 4 && out.size() < 10) out.push_back(fcc(piece.c_str()));
          piece.clear();
        } else if (ch != ' ') {
          piece += ch;
        }
      }
    }
  }
  if (out.empty()) out = {fcc("MJPG"), fcc("TVMJ"), fcc("DVCS"), fcc("DVSD")};
  return out;
}

void load_hardware_codecs() {
  std::string section = kStrings.text(kStrHardwareSection);
  std::string file = settings_file();
  char buf[kPathChars];
  platform::win::GetPrivateProfileStringA(section.c_str(), kStrings.text(kStrKeyHwCodecId).c_str(), "", buf, sizeof buf,
                                          file.c_str());
  std::vector<std::uint32_t> list = parse_hardware_codecs(buf);
  State& s = state();
  s.disable1 = read_int(section.c_str(), kStrKeyDisableAcc1, 0) != 0;
  s.disable2 = read_int(section.c_str(), kStrKeyDisableAcc2, 0) != 0;
  s.hardware.clear();
  if (!s.disable1) {
    for (std::uint32_t f : list)
      if (platform::vfw::ICDecompressorExists(f)) s.hardware.push_back(f);
  }
  // With DisableAcc1 set the list stays empty, so the second flag is forced on too. DisableAcc2
  // alone leaves the list filled.
  if (s.hardware.empty()) s.disable1 = s.disable2 = true;
}

const std::vector<std::uint32_t>& hardware_codecs() { return state().hardware; }
bool hardware_disabled_1() { return state().disable1; }
bool hardware_disabled_2() { return state().disable2; }

// --- default audio format ---

AudioFormat& default_audio_format() { return state().audio; }

// One channel of 8 bits makes a block of 1 byte, so 8000 samples a second are 8000 bytes a second.
AudioFormat default_pcm_format() {
  AudioFormat f;
  f.wave.wFormatTag = 1;
  f.wave.nChannels = 1;
  f.wave.nSamplesPerSec = 8000;
  f.wave.nAvgBytesPerSec = 8000;
  f.wave.nBlockAlign = 1;
  f.wave.wBitsPerSample = 8;
  f.wave.cbSize = 0;
  return f;
}

// The default PCM format gives 0001 0001 00001f40 00001f40 0001 0008 0000, written without the
// spaces: 36 characters. The extra size comes from the length of the vector, not from cbSize.
std::string format_acm_text(const AudioFormat& f) {
  const WAVEFORMATEX& w = f.wave;
  bool pcm = w.wFormatTag == 1;
  char head[64];
  std::snprintf(head, sizeof head, "%04x%04x%08x%08x%04x%04x%04x", w.wFormatTag, w.nChannels,
                unsigned(w.nSamplesPerSec), unsigned(w.nAvgBytesPerSec), w.nBlockAlign, w.wBitsPerSample,
                pcm ? 0u : unsigned(f.extra.size()));
  std::string out = head;
  if (!pcm) {
    for (std::uint8_t b : f.extra) {
      char x[3];
      std::snprintf(x, sizeof x, "%02x", b);
      out += x;
    }
  }
  return out;
}

bool parse_acm_text(const std::string& text, AudioFormat& f) {
  // Reads n hex digits of either case at a position; fails if the text ends too early or holds
  // another character.
  auto hex = [&](std::size_t at, std::size_t n, std::uint32_t& v) {
    if (at + n > text.size()) return false;
    v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      int c = std::tolower(static_cast<unsigned char>(text[i]));
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v << 4 | std::uint32_t(d);
    }
    return true;
  };
  std::uint32_t tag, ch, rate, avg, align, bits, extra;
  if (!hex(0, 4, tag) || !hex(4, 4, ch) || !hex(8, 8, rate) || !hex(16, 8, avg) || !hex(24, 4, align) ||
      !hex(28, 4, bits) || !hex(32, 4, extra))
    return false;
  AudioFormat r;
  r.wave.wFormatTag = WORD(tag);
  r.wave.nChannels = WORD(ch);
  r.wave.nSamplesPerSec = rate;
  r.wave.nAvgBytesPerSec = avg;
  r.wave.nBlockAlign = WORD(align);
  r.wave.wBitsPerSample = WORD(bits);
  // PCM carries no extra bytes, whatever its extra-size field says.
  if (tag != 1) {
    for (std::uint32_t i = 0; i < extra; ++i) {
      std::uint32_t b;
      // Extra bytes start after the 36 digits of the fixed fields, two digits each, so byte 1 is
      // at position 38.
      if (!hex(36 + 2 * i, 2, b)) return false;
      r.extra.push_back(std::uint8_t(b));
    }
  }
  r.wave.cbSize = WORD(r.extra.size());
  f = std::move(r);
  return true;
}

void read_default_audio_format() {
  std::string file = settings_file();
  char buf[512];
  platform::win::GetPrivateProfileStringA(kStrings.text(kStrSaveOptSection).c_str(),
                                          kStrings.text(kStrKeyAcmFormat).c_str(), "", buf, sizeof buf, file.c_str());
  // Set first because parse_acm_text leaves it alone when the text is bad.
  AudioFormat f = default_pcm_format();
  if (buf[0] != '\0') parse_acm_text(buf, f);
  state().audio = f;
}

void write_default_audio_format() {
  std::string file = settings_file();
  platform::win::WritePrivateProfileStringA(kStrings.text(kStrSaveOptSection).c_str(),
                                            kStrings.text(kStrKeyAcmFormat).c_str(),
                                            format_acm_text(state().audio).c_str(), file.c_str());
}

// On success the job's format becomes the default, which write_default_audio_format would then
// store. Tag 0 counts as PCM, and failure is set only when the result is false.
bool make_job_audio_format(std::uint32_t tag, int channels, int bits, int rate, LONG& failure) {
  if (tag == 0) tag = 1;
  if (tag > 0xFFFF || (tag != 1 && !platform::vfw::acmTagEncodes(WORD(tag)))) {
    failure = report(kErrAudioCodec, kModuleSetup, 803);
    return false;
  }
  if (channels <= 0 || rate <= 0) {
    failure = report(kErrAudioCodec, kModuleSetup, 804);
    return false;
  }
  // Rounds up to whole bytes: 12 bits give 19 / 8 = 2 bytes, 4 bits give 1, and 0 bits give 0,
  // which the next line turns into 2.
  int bytes = (bits + 7) / 8;
  if (bytes <= 0) bytes = 2;  // a compressed format's bits say nothing of the PCM it comes from
  AudioFormat f;
  f.wave = platform::vfw::acmPcmFormat(channels, rate, bytes * 8);
  if (tag != 1) {
    // The encoder suggests the format of the tag for this PCM; with the other of 8 and 16 bits once more.
    std::string why;
    WAVEFORMATEX target = f.wave;
    target.wFormatTag = WORD(tag);
    auto e = platform::vfw::AudioEncoder::open(target, f.wave, why);
    if (!e) {
      f.wave = platform::vfw::acmPcmFormat(channels, rate, bytes == 1 ? 16 : 8);
      e = platform::vfw::AudioEncoder::open(target, f.wave, why);
    }
    if (!e || e->wave().nSamplesPerSec == 0) {
      failure = report(kErrAudioCodec, kModuleSetup, 804);
      return false;
    }
    f.wave = e->wave();
    // The format bytes begin with the 18 bytes of WAVEFORMATEX already held in wave; only what
    // follows them is extra.
    f.extra.assign(e->format().begin() + 18, e->format().end());
  }
  state().audio = f;
  return true;
}

// --- field-operation switch ---

bool is_field_codec(std::uint32_t fourcc) { return same_fourcc(fourcc, fcc("dmb1")); }

namespace {
void set_field_value(DWORD value) {
  using namespace platform::win;
  HKEY key = 0;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\MATROX\\RainbowRunner\\ICM", &key) != ERROR_SUCCESS) return;
  RegSetValueExA(key, "EnableFieldOperation", REG_DWORD, &value, sizeof value);
  RegCloseKey(key);
}
}  // namespace

// The switch is not counted: two calls to turn it on are undone by one call to
// field_operation_off. The lock keeps the test, the registry write and the flag together.
void field_operation_on() {
  std::lock_guard guard(state().lock);
  if (state().field_operation) return;
  set_field_value(1);
  state().field_operation = true;
}

void field_operation_off() {
  std::lock_guard guard(state().lock);
  if (!state().field_operation) return;
  set_field_value(0);
  state().field_operation = false;
}

bool field_operation_is_on() { return state().field_operation; }

// The codec table decides the result; missing settings only lead to defaults.
bool library_setup() {
  if (build_codec_table() == 0) return false;
  load_hardware_codecs();
  read_default_audio_format();
  return true;
}

}  // namespace aviplug
