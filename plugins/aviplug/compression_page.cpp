/*
 * Keeps the controls of a compression page, the job's locked save options and a few fields of the
 * job in step. init fills the controls from the options; handlers that change the codec or data
 * type then set the dependent controls first and let read_all copy the controls back. The codec
 * index ties the parts together: 0 means uncompressed and n means entry n - 1 of codec_table.
 * notify checks the key-frame number before the page's values are taken. init must come first, as
 * the handlers read the lists it fills.
 */
#include "plugins/aviplug/compression_page.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cstring>

#include "platform/win/k32comm/win_help.h"
#include "platform/vfw/video_encoder.h"
#include "platform/win/k32comm/k32comm.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/audio_format_texts.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/compression_preview.h"
#include "plugins/aviplug/aviplug_strings.h"

namespace aviplug {

namespace {

constexpr int kVideoControls[] = {kIdCompressor,    kIdAbout,    kIdConfigure,  kIdQualityLabel, kIdQuality,
                                  kIdQualityText,   kIdKeyLabel, kIdKeyFrame,   kIdKeySpin,      kIdKeyUnit,
                                  kIdDataTypeLabel, kIdDataType, kIdUseCommPal, kIdCommPal,      kIdLoadPal};
constexpr int kAudioControls[] = {kIdAudioButton, kIdAudioTagLabel, kIdAudioTag, kIdAudioAttrLabel, kIdAudioAttr};

// With three codecs in the table, 1 to 3 give entries 0 to 2, while 0, a negative index and 4 give
// null. Callers take null as uncompressed and must test it before reading flags.
const CodecEntry* entry_of(int combo) {
  const auto& t = codec_table();
  return combo > 0 && std::size_t(combo) <= t.size() ? &t[std::size_t(combo - 1)] : nullptr;
}

std::string percent(int q) {
  char s[16];
  std::snprintf(s, sizeof s, "%3d%%", q);
  return s;
}

}  // namespace

CompressionPage::CompressionPage(vio::KvSaveInfo* job, CompressionPageControls& controls, bool lite)
    : job_(job), c_(controls), lite_(lite) {}

void CompressionPage::init() {
  Locked<KvSaveOptions> o(job_ ? job_->options : 0);
  if (!o) return;
  o->page_flag = lite_ ? 1 : 0;
  std::vector<std::string> codecs = {string_text(kStrNoCompressor)};
  for (const auto& e : codec_table()) codecs.push_back(e.description);
  c_.set_items(kIdCompressor, codecs);
  c_.select(kIdCompressor, o->combo);
  // The list comes first, then its selection, because output_depth_and_palette reads the data type
  // back from the control and not from the options.
  fill_data_types(*o.get());
  c_.select(kIdDataType, o->data_type);
  output_depth_and_palette(*o.get());
  c_.set_position(kIdQuality, o->quality);
  c_.set_text(kIdQualityText, percent(o->quality));
  c_.set_text(kIdKeyFrame, std::to_string(o->key_frame));
  compressor_controls(*o.get());
  std::vector<std::string> palettes;
  for (unsigned id = kStrPalette332; id < kStrPalette332 + (lite_ ? 3u : 4u); ++id) palettes.push_back(string_text(id));
  int choice = o->comm_pal;
  // Entry 4 is a loaded palette file and shows only its file name. strnlen keeps the read inside
  // the field when no terminator is in it.
  if (!lite_ && choice == 4 && o->custom_pal_file[0] != '\0') {
    std::string path(o->custom_pal_file, strnlen(o->custom_pal_file, sizeof o->custom_pal_file));
    palettes.push_back(std::filesystem::path(path).filename().string());
  } else if (lite_ ? choice > 2 : choice > 3) {
    // An index the list cannot show falls back: 3 or 4 becomes 1 on the lite page, and 4 without a
    // file name becomes 0 on the full page. Only the control changes here; the options follow at
    // the next read_all.
    choice = lite_ ? 1 : 0;
  }
  c_.set_items(kIdCommPal, palettes);
  c_.select(kIdCommPal, choice);
  c_.set_checked(kIdUseCommPal, o->use_comm_pal != 0);
  audio_texts();
  bool video = job_->has_video != 0, audio = job_->has_audio != 0;
  if (!video)
    for (int id : kVideoControls) c_.enable(id, false);
  if (!audio)
    for (int id : kAudioControls) c_.enable(id, false);
  // output_depth_and_palette ran before the check box had its value, so the two controls it
  // governs are set once more.
  if (c_.enabled(kIdUseCommPal)) {
    c_.enable(kIdCommPal, c_.checked(kIdUseCommPal));
    c_.enable(kIdLoadPal, c_.checked(kIdUseCommPal));
  }
  // The preview needs the host's frames: without a frame callback, or one that has none, the button goes.
  if (!lite_) {
    vio::KvPageFrameProc proc = page_frame_proc(job_);
    if (!video) {
      c_.enable(kIdPreview, false);
    } else if (proc == nullptr || proc(0, job_, kPageFrameAvailable, 0) <= 0) {
      c_.remove(kIdPreview);
    } else {
      Locked<KvSaveOptions> again(job_->options);
      if (again) compressor_controls(*again.get(), true);
    }
  }
}

void CompressionPage::fill_data_types(const KvSaveOptions& o) {
  std::vector<std::string> items;
  for (int d : data_types_of(o.combo))
    items.push_back(string_text(d == 8 ? kStrData8 : d == 16 ? kStrData16 : kStrData24));
  c_.set_items(kIdDataType, items);
}

void CompressionPage::output_depth_and_palette(KvSaveOptions& o) {
  int d = std::max(0, c_.selected(kIdDataType));
  o.data_type = std::int16_t(d);
  o.out_depth = std::int16_t(depth_of_data_type(o.combo, d));
  if (job_) job_->depth = std::uint16_t(o.out_depth);
  const CodecEntry* e = entry_of(o.combo);
  // A common palette is offered for the first data type only, and with a codec only if bit 0 of
  // its data_types is set.
  bool pal = d == 0 && (e == nullptr || (e->data_types & 1));
  c_.enable(kIdUseCommPal, pal);
  c_.enable(kIdCommPal, pal && c_.checked(kIdUseCommPal));
  c_.enable(kIdLoadPal, pal && c_.checked(kIdUseCommPal));
}

// Derives the buttons, quality and key-frame controls from the codec entry; without an entry they
// all go off. Callers that pass size_check accept that a message may appear.
void CompressionPage::compressor_controls(const KvSaveOptions& o, bool size_check) {
  const CodecEntry* e = entry_of(o.combo);
  c_.enable(kIdConfigure, e && e->has_configure);
  c_.enable(kIdAbout, e && e->has_about);
  bool quality = e && (e->flags & kCodecQuality);
  if (!lite_) {
    bool preview = quality && !preview_failed_;
    if (preview && size_check && check_data(job_, 0x80000, job_->width, job_->height) != 1) {
      c_.refuse(kStrBadFrameSize, 0, 0, kIdPreview, 801);
      preview = false;
    }
    c_.enable(kIdPreview, preview);
  }
  for (int id : {kIdQualityLabel, kIdQuality, kIdQualityText}) c_.enable(id, quality);
  bool temporal = e && (e->flags & (kCodecTemporal | kCodecFastTemporal));
  for (int id : {kIdKeyLabel, kIdKeyFrame, kIdKeySpin, kIdKeyUnit}) c_.enable(id, temporal);
}

// Disabled controls give fixed values: quality 0 and key frame 1. Handlers call this without the 1
// to 999 check of notify, so a key frame that does not parse becomes 0 and 40000 becomes 30000,
// which still fits 16 bits.
void CompressionPage::read_all(KvSaveOptions& o) {
  o.combo = std::int16_t(std::max(0, c_.selected(kIdCompressor)));
  o.fourcc = o.combo > 0 ? codec_fourcc(o.combo - 1) : 0;
  o.quality = std::int16_t(c_.enabled(kIdQuality) ? c_.position(kIdQuality) : 0);
  int key = 1;
  if (c_.enabled(kIdKeyFrame) && !parse_number(c_.text(kIdKeyFrame), key)) key = 0;
  o.key_frame = std::int16_t(std::clamp(key, -1, 30000));
  o.use_comm_pal = c_.checked(kIdUseCommPal) ? 1 : 0;
  o.comm_pal = std::int16_t(std::max(0, c_.selected(kIdCommPal)));
  o.data_type = std::int16_t(std::max(0, c_.selected(kIdDataType)));
  o.out_depth = std::int16_t(depth_of_data_type(o.combo, o.data_type));
}

void CompressionPage::audio_texts() {
  Locked<KvSaveOptions> o(job_->options);
  if (!o) return;
  Locked<std::uint8_t> a(o->audio_format);
  WAVEFORMATEX w;
  if (!a || !platform::win::decode(std::span<const std::uint8_t>(a.get(), 18), w)) return;
  c_.set_text(kIdAudioTag, audio_tag_name(w.wFormatTag));
  c_.set_text(kIdAudioAttr, audio_format_description(w));
}

void CompressionPage::on_compressor_selected() {
  Locked<KvSaveOptions> o(job_->options);
  if (!o) return;
  o->combo = std::int16_t(std::max(0, c_.selected(kIdCompressor)));
  o->fourcc = o->combo > 0 ? codec_fourcc(o->combo - 1) : 0;
  job_->video_fourcc = o->fourcc;
  fill_data_types(*o.get());
  c_.select(kIdDataType, 0);
  const CodecEntry* e = entry_of(o->combo);
  // The new codec starts from its own defaults. Uncompressed gets quality 100 and key frame 1, and
  // a default key rate of 0 is raised to 1.
  o->quality = std::int16_t(e ? platform::vfw::percent_of_quality(e->default_quality) : 100);
  o->key_frame = std::int16_t(e ? std::clamp<std::uint32_t>(e->default_key_rate, 1, 999) : 1);
  c_.set_position(kIdQuality, o->quality);
  c_.set_text(kIdQualityText, percent(o->quality));
  c_.set_text(kIdKeyFrame, std::to_string(o->key_frame));
  output_depth_and_palette(*o.get());
  compressor_controls(*o.get(), true);
  // Last, because it depends on which controls are now enabled: a codec without a quality setting
  // ends up with quality 0 in the options, whatever default was shown.
  read_all(*o.get());
}

void CompressionPage::on_preview() {
  if (job_ == nullptr) return;
  if (c_.run_preview(job_)) {
    Locked<KvSaveOptions> o(job_->options);
    if (!o) return;
    c_.set_position(kIdQuality, o->quality);
    c_.set_text(kIdQualityText, percent(o->quality));
    return;
  }
  // The failure recorded by the preview, then the button stays off.
  LONG code = c32GetDLLErrInfo() ? c32GetDLLErrInfo()->error : kErrCompressVideo;
  // A negative code selects its text by offset: -988 gives 7999 - 988 = 7011, the frame size text.
  c_.refuse(code < 0 ? unsigned(kStrFailureBase + code) : unsigned(kStrFailureBase - kErrCompressVideo), 0, 0,
            kIdPreview, 801);
  // The flag is needed beside the disabling, because compressor_controls would enable the button
  // again for the next codec with a quality setting.
  preview_failed_ = true;
  c_.enable(kIdPreview, false);
}

void CompressionPage::on_data_type_selected() {
  Locked<KvSaveOptions> o(job_->options);
  if (!o) return;
  output_depth_and_palette(*o.get());
  read_all(*o.get());
}

void CompressionPage::on_use_comm_pal_clicked() {
  Locked<KvSaveOptions> o(job_->options);
  if (!o) return;
  c_.enable(kIdCommPal, c_.checked(kIdUseCommPal));
  c_.enable(kIdLoadPal, c_.checked(kIdUseCommPal));
  read_all(*o.get());
}

void CompressionPage::on_quality_moved() {
  Locked<KvSaveOptions> o(job_->options);
  if (!o) return;
  o->quality = std::int16_t(std::clamp(c_.position(kIdQuality), 1, 100));
  c_.set_text(kIdQualityText, percent(o->quality));
}

// Rebuilds the list so the file is entry 4, the index init treats as a custom palette. The full
// path goes to the options and the bare name to the list; read_all then stores the 4.
void CompressionPage::on_palette_loaded(const std::string& path) {
  Locked<KvSaveOptions> o(job_->options);
  if (!o || path.empty() || lite_) return;
  std::vector<std::string> items;
  for (unsigned id = kStrPalette332; id < kStrPalette332 + 4u; ++id) items.push_back(string_text(id));
  items.push_back(std::filesystem::path(path).filename().string());
  copy_text(o->custom_pal_file, sizeof o->custom_pal_file, path);
  c_.set_items(kIdCommPal, items);
  c_.select(kIdCommPal, 4);
  read_all(*o.get());
}

void CompressionPage::on_about() {
  Locked<KvSaveOptions> o(job_ ? job_->options : 0);
  const CodecEntry* e = o ? entry_of(o->combo) : nullptr;
  if (e == nullptr || !e->has_about) return;
  std::string text = platform::vfw::ICCompressorAbout(e->fourcc);
  o.unlock();
  c_.show_about(e->description, text);
}

// Copies what the dialog needs, unlocks the options while it is open and locks them again for the
// results. Cancelling changes nothing.
void CompressionPage::on_configure() {
  Locked<KvSaveOptions> o(job_ ? job_->options : 0);
  const CodecEntry* e = o ? entry_of(o->combo) : nullptr;
  if (e == nullptr || !e->has_configure) return;
  CodecSettings s;
  s.quality = o->quality;
  s.key_frame = o->key_frame;
  s.bit_rate_kbit = int(platform::vfw::CodecStateBitRate(e->state.data(), e->state.size()) / 1000);
  int index = o->combo - 1;
  std::string title = e->description;
  o.unlock();
  if (!c_.configure_codec(title, s)) return;
  Locked<KvSaveOptions> again(job_->options);
  if (!again) return;
  again->quality = std::int16_t(std::clamp(s.quality, 1, 100));
  again->key_frame = std::int16_t(std::clamp(s.key_frame, 1, 999));
  // Back to bits per second: 1500 becomes 1500000, and the limit of 2000000 gives 2000000000,
  // which fits a DWORD. The rate goes into the codec's state by index, not into the job's options.
  set_codec_state(index, platform::vfw::EncodeCodecState(DWORD(std::clamp(s.bit_rate_kbit, 0, 2000000)) * 1000));
  c_.set_position(kIdQuality, again->quality);
  c_.set_text(kIdQualityText, percent(again->quality));
  c_.set_text(kIdKeyFrame, std::to_string(again->key_frame));
}

void CompressionPage::on_audio_chosen() {
  Locked<KvSaveOptions> o(job_ ? job_->options : 0);
  if (!o) return;
  const AudioFormat& a = default_audio_format();
  std::vector<std::uint8_t> bytes;
  platform::win::encode(bytes, a.wave);
  bytes.insert(bytes.end(), a.extra.begin(), a.extra.end());
  // The block is replaced only if missing or too small, with 256 spare bytes for longer formats
  // later. The new one is allocated before the old is freed, so a failed allocation keeps the old
  // format.
  if (o->audio_format == 0 || platform::win::GlobalSize(o->audio_format) < bytes.size()) {
    HGLOBAL bigger = platform::win::GlobalAlloc(platform::win::GHND, bytes.size() + 256);
    if (bigger == 0) return;
    if (o->audio_format) platform::win::GlobalFree(o->audio_format);
    o->audio_format = bigger;
  }
  {
    Locked<std::uint8_t> p(o->audio_format);
    if (p) std::memcpy(p.get(), bytes.data(), bytes.size());
  }
  job_->audio_tag = a.wave.wFormatTag;
  job_->audio_channels = a.wave.nChannels;
  job_->audio_rate = a.wave.nSamplesPerSec;
  job_->audio_bits = a.wave.wBitsPerSample;
  o.unlock();
  audio_texts();
}

std::int32_t CompressionPage::notify(std::int32_t code) {
  if (job_ == nullptr || job_->options == 0) return 0;
  if (code == kPsnSetActive) {
    if (lite_) {
      // Dialog 194: a job of audio only has no video controls; otherwise audio follows the streams.
      bool audio_only = job_->streams == vio::kStreamAudio;
      for (int id : kVideoControls) c_.enable(id, !audio_only && job_->has_video);
      if (!audio_only) {
        Locked<KvSaveOptions> o(job_->options);
        if (o) {
          // The loop above works on all video controls alike, so these two calls follow to apply
          // what the codec and data type allow.
          output_depth_and_palette(*o.get());
          compressor_controls(*o.get());
        }
      }
      bool audio_on = job_->streams != vio::kStreamVideo && job_->has_audio;
      for (int id : kAudioControls) c_.enable(id, audio_on);
    }
    return 0;
  }
  const SavePageNotice n = answer_save_page_notice(*job_, code, kCompressionHelpContext, [this](KvSaveOptions& o) {
    int key = 1;
    // A disabled field is not checked, since read_all stores 1 for it whatever its text. Refusing
    // here returns false before any option is written.
    if (c_.enabled(kIdKeyFrame) && (!parse_number(c_.text(kIdKeyFrame), key) || key < 1 || key > 999)) {
      c_.refuse(kStrBadKeyFrame, 1, 999, kIdKeyFrame, lite_ ? 203 : 202);
      return false;
    }
    read_all(o);
    // read_all writes only the options, so the job's own depth and codec are copied from them
    // here.
    job_->depth = std::uint16_t(o.out_depth);
    job_->video_fourcc = o.fourcc;
    return true;
  });
  if (!n.after) return 0;
  // The host's preview frames end with the page's changes taken or dropped.
  if (!lite_ && code != kPsnKillActive)
    if (vio::KvPageFrameProc proc = page_frame_proc(job_)) proc(0, job_, kPageFrameEnd, 0);
  bool audio_on = job_->streams != vio::kStreamVideo && job_->has_audio;
  for (int id : kAudioControls) c_.enable(id, audio_on);
  return n.answer;
}

}  // namespace aviplug
