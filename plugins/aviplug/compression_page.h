// The save-option page "Komprimierung" of the AVI plug-in (dialog 193; 194 is the same without the preview
// button and without loading a palette file): compressor, its about and configure dialogs, quality, key
// frames, data type, common palette and the audio format texts. CompressionPage holds the page's logic
// against small interfaces of its controls and services; a toolkit page is a thin adapter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/bitmap_info.h"
#include "platform/win/win_window.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/vio_contract.h"

namespace aviplug {

constexpr std::uint32_t kCompressionDialogId = 193;
constexpr std::uint32_t kCompressionLiteDialogId = 194;
constexpr std::uint32_t kCompressionHelpContext = 4;
enum CompressionControl : int {
  kIdCompressorLabel = 1040,
  kIdCompressor = 1041,
  kIdAbout = 1042,
  kIdQualityLabel = 1043,
  kIdConfigureLabel = 1044,  // the empty label before "Konfigurieren"
  kIdPreview = 1045,
  kIdConfigure = 1046,
  kIdKeyLabel = 1047,
  kIdKeyUnit = 1048,
  kIdKeyFrame = 1049,
  kIdKeySpin = 1050,
  kIdDataTypeLabel = 1051,
  kIdDataType = 1052,
  kIdAudioButton = 1053,
  kIdAudioTagLabel = 1055,
  kIdAudioTag = 1056,
  kIdAudioAttrLabel = 1057,
  kIdAudioAttr = 1058,
  kIdQuality = 1060,
  kIdQualityText = 1033,
  kIdUseCommPal = 1016,
  kIdCommPal = 1017,
  kIdLoadPal = 1018,
};

// What a compressor's configure dialog shows and keeps.
struct CodecSettings {
  int quality = 100;      // 1 to 100 (the option set's Quality)
  int key_frame = 15;     // 1 to 999 (its KeyFrame)
  int bit_rate_kbit = 0;  // kbit/s, 0: the quality decides (the compressor's state, "strd")
};

class CompressionPageControls {
 public:
  virtual ~CompressionPageControls() = default;
  virtual void set_items(int id, const std::vector<std::string>& items) = 0;
  virtual void select(int id, int index) = 0;
  virtual int selected(int id) const = 0;
  virtual void set_checked(int id, bool on) = 0;
  virtual bool checked(int id) const = 0;
  virtual void enable(int id, bool on) = 0;
  virtual bool enabled(int id) const = 0;
  virtual void remove(int id) = 0;
  virtual void set_text(int id, const std::string& text) = 0;
  virtual std::string text(int id) const = 0;
  virtual void set_position(int id, int value) = 0;  // the quality trackbar
  virtual int position(int id) const = 0;
  virtual void refuse(unsigned message, int low, int high, int id, int place) = 0;
  // The compressor's dialogs: an about box; the configure dialog (false when cancelled).
  virtual void show_about(const std::string& title, const std::string& text) = 0;
  virtual bool configure_codec(const std::string& title, CodecSettings& settings) = 0;
  // The compression preview dialog (107) over the job; true when it ended after a successful compression.
  virtual bool run_preview(vio::KvSaveInfo* job) = 0;
};

class CompressionPage {
 public:
  CompressionPage(vio::KvSaveInfo* job, CompressionPageControls& controls, bool lite);
  void init();
  void on_compressor_selected();
  void on_data_type_selected();
  void on_use_comm_pal_clicked();
  void on_quality_moved();
  // "Laden...": a palette file loaded into the output header (by PAL's dialog) becomes the fifth entry.
  void on_palette_loaded(const std::string& path);
  void on_about();
  void on_preview();
  void on_configure();
  // After the audio format dialog: the default audio format becomes the job's chosen one.
  void on_audio_chosen();
  std::int32_t notify(std::int32_t code);

 private:
  void fill_data_types(const KvSaveOptions& o);
  void output_depth_and_palette(KvSaveOptions& o);
  void compressor_controls(const KvSaveOptions& o, bool size_check = false);
  void read_all(KvSaveOptions& o);
  void audio_texts();
  vio::KvSaveInfo* job_;
  CompressionPageControls& c_;
  bool lite_;
  bool preview_failed_ = false;  // a failed preview disables the button for the page's life
};

}  // namespace aviplug
