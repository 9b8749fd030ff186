// Shared helpers of the document tests: a recording scene, a recording message-box sink, stored bytes of
// a record for exact comparisons, and test images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/document/title_forge_doc.h"
#include "editor/document/title_scene.h"
#include "engine/support/testing/recording_boxes.h"
#include "title/scene_update.h"
#include "title/title_record.h"

namespace doctest {

// How a recording scene writes down one set of scene updates.
inline std::string scene_call(title::SceneUpdates u) { return "scene " + std::to_string(u); }

class RecordingScene : public editor::TitleScene {
 public:
  std::vector<std::string> calls;
  bool inPlace = false;
  void RefreshControls() override { calls.push_back("refresh"); }
  void ShowSettingsKeyFrame() override { calls.push_back("keyframe"); }
  void ApplySceneUpdates(title::SceneUpdates u) override { calls.push_back(scene_call(u)); }
  bool EditedInPlace() const override { return inPlace; }
  void ResizeInPlaceItem(std::int32_t x, std::int32_t y) override {
    calls.push_back("resize " + std::to_string(x) + "x" + std::to_string(y));
  }
  void SetPictureSizeFromExtent(std::int32_t x, std::int32_t y) override {
    calls.push_back("picture " + std::to_string(x) + "x" + std::to_string(y));
  }
  void Redraw() override { calls.push_back("redraw"); }
  void StopAnimation() override { calls.push_back("stop"); }
  void ShowIdleText() override { calls.push_back("idle"); }
};

using RecordingMessages = engine::testing::RecordingBoxes;

// The 840 stored bytes (pointer words 0) for exact comparisons of records.
std::vector<std::uint8_t> stored(const title::TitleRecord& r);
// An image with a recognisable pattern.
title::ImageBuffer make_image(std::int32_t bits, std::int32_t w, std::int32_t h, std::uint8_t seed);

}  // namespace doctest
