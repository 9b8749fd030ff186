// Shared helpers of the export tests: recording message boxes, settings store and dialogs, a fake renderer
// that records which frame each read-back saw, a status bar and key source for the progress reporter
// (Esc after a number of steps), and a title document with two key frames.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/export/export_commands.h"
#include "editor/export/image_loading.h"
#include "engine/support/testing/recording_boxes.h"
#include "engine/support/progress_reporter.h"

namespace exporttest {

using namespace editor::exporting;

using engine::testing::RecordingBoxes;

class MemorySettings : public OutputSettingsStore {
 public:
  OutputSettings& Settings() override { return settings; }
  void Write(const char* key, std::int32_t value) override { writes.emplace_back(key, value); }
  OutputSettings settings;
  std::vector<std::pair<std::string, std::int32_t>> writes;
};

// Answers each dialog with the path and the values a test set (or cancels), recording what it was shown.
class FakeDialogs : public ExportDialogs, public editor::writers::AviOptionsDialogs, public ImageFileDialog {
 public:
  bool ok = true;
  std::string path;
  std::function<void(GifDialogValues&)> editGif;
  std::function<void(JpegDialogValues&)> editJpeg;
  std::function<void(TgaDialogValues&)> editTga;
  std::function<void(BmpDialogValues&)> editBmp;
  std::vector<SaveDialogSetup> setups;
  GifDialogValues shownGif;
  JpegDialogValues shownJpeg;
  TgaDialogValues shownTga;
  BmpDialogValues shownBmp;
  std::int32_t aviRate = 30, aviScale = 1;
  platform::vfw::FOURCC compressor = 0;  // 0: uncompressed DIB

  bool SaveGif(const SaveDialogSetup& setup, GifDialogValues& v, std::string& p) override;
  bool SaveJpeg(const SaveDialogSetup& setup, JpegDialogValues& v, std::string& p) override;
  bool SaveTga(const SaveDialogSetup& setup, TgaDialogValues& v, std::string& p) override;
  bool SaveBmp(const SaveDialogSetup& setup, BmpDialogValues& v, std::string& p) override;
  bool ChooseFile(std::string& p, std::int32_t& rate, std::int32_t& scale) override;
  bool ChooseCompressor(UINT flags, const BITMAPINFOHEADER& input, platform::vfw::COMPVARS& choice) override;
  bool ChooseImageFile(std::string& p) override;
};

// A renderer without a scene: read-backs give pictures whose first pixel tells the working record's
// position x, and it records that value per read-back.
class FakeRenderer : public ExportRenderer {
 public:
  explicit FakeRenderer(title::TitleRecord* record, int w = 40, int h = 20) : record_(record), w_(w), h_(h) {}
  title::TitleRecord* Record() const override { return record_; }
  void SetRecord(title::TitleRecord* r) override { record_ = r; }
  void ApplyChanges(std::uint32_t mask) override { calls.push_back("apply " + std::to_string(mask)); }
  std::int32_t RebuildCost(std::uint32_t mask) const override { return mask & 1 ? 3 : 0; }
  void Redraw() override { calls.push_back("redraw"); }
  std::int32_t GetImage24(title::ImageBuffer& image) override;
  std::int32_t GetMask8(title::ImageBuffer& image) override;
  std::int32_t GetImage32(title::ImageBuffer& image) override;
  HGLOBAL CreateDIB(std::int32_t width, std::int32_t height) override;
  void ReloadTexture() override { calls.push_back("texture"); }
  void ReloadBackgroundImage() override { calls.push_back("background"); }

  std::vector<float> seen;  // working position x per read-back
  std::vector<std::string> calls;
  int stepsPerReadBack = 1;
  bool failReadBacks = false;

 private:
  void readback();
  title::TitleRecord* record_;
  int w_, h_;
};

class NullStatusBar : public engine::ProgressStatusBar {
 public:
  void SetMessageText(const std::string&) override {}
  void SetMessageTextId(std::uint32_t) override {}
  void BeginProgressPane(std::int32_t total, const std::string&) override { totals.push_back(total); }
  void SetProgressPos(std::int32_t) override {}
  void EndProgressPane() override {}
  void UpdateStatusBarNow() override {}
  std::vector<std::int32_t> totals;
};

// Gives Esc on the n-th question (counting from 1); 0 never.
class EscAfter : public engine::KeyDownSource {
 public:
  int escAt = 0;
  int asked = 0;
  bool TakeKeyDown(int& key) override {
    if (escAt == 0 || ++asked != escAt) return false;
    key = engine::kVkEscape;
    return true;
  }
};

// A document whose key frames differ in position x (0 and 9 units) with `frames` frames.
void MakeAnimation(editor::CTitleForgeDoc& doc, std::int32_t frames, bool ping);
// The position x that frame f of the document's animation has.
float FramePosition(editor::CTitleForgeDoc& doc, std::int32_t f);

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  ExportContext context(ExportRenderer* renderer);
  editor::CTitleForgeDoc doc;
  RecordingBoxes boxes;
  MemorySettings settings;
  FakeDialogs dialogs;
  NullStatusBar bar;
  EscAfter keys;
};

std::vector<std::uint8_t> read_file(const std::filesystem::path& p);

}  // namespace exporttest
