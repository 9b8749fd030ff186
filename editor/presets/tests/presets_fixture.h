// Shared helpers of the preset tests: a fresh presets folder per test, a recording message-box sink, a fake
// thumbnail renderer that counts its calls, pictures and a title whose every field differs from a new one's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/presets/thumbnail_renderer.h"
#include "engine/support/testing/recording_boxes.h"
#include "title/scene_update.h"
#include "title/title_record.h"

namespace presettest {

// The renderer's parts, as the expectations name them.
using title::has;
using title::rebuild;
using title::SceneUpdate;
using title::update;

using engine::testing::RecordingBoxes;

struct FakeLog {
  int created = 0;
  int renders = 0;
  std::vector<title::SceneUpdates> updates;
  std::vector<std::uint32_t> differences;
};

class FakeRendererFactory : public editor::presets::ThumbnailRendererFactory {
 public:
  explicit FakeRendererFactory(FakeLog& log) : log_(log) {}
  std::unique_ptr<editor::presets::ThumbnailRenderer> Create(title::TitleRecord& record, std::int32_t width,
                                                             std::int32_t height, std::int32_t aaScale) override;
  bool fail = false;
  std::int32_t lastScale = 0;

 private:
  FakeLog& log_;
};

class PresetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path dir;
  RecordingBoxes boxes;
};

// A filled picture whose bytes follow from the seed.
title::ImageBuffer picture(int bits, int w, int h, std::uint32_t seed);
// A valid title with every field changed from a new title's, with texture and background pictures.
title::TitleRecord rich_record();
std::vector<std::uint8_t> read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes);

}  // namespace presettest
