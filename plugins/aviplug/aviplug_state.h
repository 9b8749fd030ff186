// Process-wide state of the AVI plug-in: the settings file (replaced by any path a host passes), the help
// path beside the plug-in, the engine pointer of kvSetKVideo, the codec table, the hardware decompressors
// and the default audio format; and the failure reporting of its areas. One save job at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/win_records.h"
#include "platform/win/win_types.h"
#include "plugins/vio_support/plugin_basics.h"

namespace aviplug {

constexpr LONG kModuleSetup = 17100;
constexpr LONG kModuleInfo = 17101;
constexpr LONG kModuleRead = 17102;
constexpr LONG kModuleCompress = 17103;
constexpr LONG kModuleOptions = 17104;
constexpr LONG kModuleWrite = 17105;
constexpr LONG kModuleCodecs = 17107;

// Own failure codes (text: string 7999 + code) and the framework's that the plug-in gives.
constexpr LONG kErrReadVideo = -999;
constexpr LONG kErrCodec = -998;
constexpr LONG kErrInvalidFile = -997;
constexpr LONG kErrAudioCodec = -996;
constexpr LONG kErrCompressVideo = -995;
constexpr LONG kErrCompressAudio = -994;
constexpr LONG kErrCommonPalette = -993;  // its text only: no place of the plug-in gives it
constexpr LONG kErrSpoolCreate = -992;
constexpr LONG kErrSpoolOpen = -991;
constexpr LONG kErrSpoolRead = -990;
constexpr LONG kErrMci = -989;
constexpr LONG kErrFrameSize = -988;
constexpr LONG kErrOpen = -987;
constexpr LONG kErrOpenWrite = -986;
constexpr LONG kErrCreate = -985;
constexpr LONG kErrDecompress = -984;
constexpr LONG kErrBufferSmall = vio::kErrBufferTooSmall;
constexpr LONG kErrMemory = vio::kErrOutOfMemory;
constexpr LONG kErrHeaders = vio::kErrWrite;
constexpr LONG kErrNotFormat = vio::kErrNotThisFormat;
constexpr LONG kErrReadData = vio::kErrRead;
constexpr LONG kErrChunks = vio::kErrChunks;

// The plug-in's basics (see plugins/vio_support/plugin_basics.h).
using vio_support::copy_text;
using vio_support::engine_pointer;
using vio_support::help_path;
using vio_support::kPathChars;
using vio_support::report;
using vio_support::set_engine_pointer;
using vio_support::set_settings_file;
using vio_support::settings_file;
// The text of a string-table entry formatted with printf-style arguments.
std::string string_text(unsigned id);

// One installed video compressor.
struct CodecEntry {
  std::uint32_t index = 0;  // in the platform's enumeration
  std::uint32_t fourcc = 0;
  std::uint32_t flags = 0;  // bit 0 quality, bit 2 temporal, bit 5 fast temporal
  std::uint32_t default_quality = 10000;
  std::uint32_t default_key_rate = 1;
  std::uint32_t data_types = 0;  // bit 0 8-bit, bit 1 16-bit, bit 2 24-bit
  std::uint32_t has_configure = 0;
  std::uint32_t has_about = 0;
  std::string description;  // at most 127 characters
  std::vector<std::uint8_t> state;
};
constexpr std::uint32_t kCodecQuality = 0x01;
constexpr std::uint32_t kCodecTemporal = 0x04;
constexpr std::uint32_t kCodecFastTemporal = 0x20;
constexpr std::size_t kMaxCodecs = 32;

const std::vector<CodecEntry>& codec_table();
// The state a compressor's configure dialog leaves, kept in its table entry (replacing the older one).
void set_codec_state(int index, std::vector<std::uint8_t> state);
// Builds the table from the installed compressors (at most 32); gives the count.
std::size_t build_codec_table();

// FOURCCs compared without case.
bool same_fourcc(std::uint32_t a, std::uint32_t b);
// Table index of a FOURCC, or -1; FOURCC of index i (0 outside).
int codec_lookup(std::uint32_t fourcc);
std::uint32_t codec_fourcc(int index);
// Depths of combo index c (0 none, else table index + 1): 8, 16, 24 without compressor, else its bits.
std::vector<int> data_types_of(int combo);
int depth_of_data_type(int combo, int data_type);  // 0 when out of range
int data_type_of_depth(int combo, int depth);      // -1 when the compressor does not take it

// Hardware decompressors of [HardwareAcc].
// The FOURCCs of a "HwCodecID" value (up to 10; the four defaults when none is kept).
std::vector<std::uint32_t> parse_hardware_codecs(const std::string& value);
void load_hardware_codecs();
const std::vector<std::uint32_t>& hardware_codecs();
bool hardware_disabled_1();
bool hardware_disabled_2();

// The default audio format: WAVEFORMATEX as stored (18 bytes) and its extra bytes.
struct AudioFormat {
  WAVEFORMATEX wave;
  std::vector<std::uint8_t> extra;
};
AudioFormat& default_audio_format();
// "%04x%04x%08x%08x%04x%04x%04x" and "%02x" per extra byte (none for PCM).
std::string format_acm_text(const AudioFormat& f);
// False (format untouched) when the text is not such a format.
bool parse_acm_text(const std::string& text, AudioFormat& f);
AudioFormat default_pcm_format();
// Reads "AcmFormat" of [AVI_SaveOpt]: the PCM default when empty or unreadable.
void read_default_audio_format();
void write_default_audio_format();
// The default audio format for a job's tag, channels, bits and rate; false (default kept) when the tag is
// unknown (failure -996 recorded at places 801 to 804).
bool make_job_audio_format(std::uint32_t tag, int channels, int bits, int rate, LONG& failure);

// The field-operation switch of the capture codec "dmb1": a registry value that its decompressor and
// compressor read, set to 1 before "dmb1" video is decompressed into a caller's buffer or compressed field by
// field, and back to 0 when that reading handle or that compressor ends. Set once while it is on.
bool is_field_codec(std::uint32_t fourcc);
void field_operation_on();
void field_operation_off();
bool field_operation_is_on();

// Set-up at load (codec table, hardware decompressors, default audio format). The process-wide state
// releases everything when the library is unloaded.
bool library_setup();
// Whether the set-up at load succeeded; the loader refuses the library when it did not.
bool library_ready();

}  // namespace aviplug
