// Fakes of the clipboard tests: an in-memory clipboard, a recording scene, a renderer that hands out
// fixed pictures, and a document with a new title ready for the clipboard commands.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor/app/clipboard/clipboard_commands.h"
#include "editor/app/tests/app_fixture.h"
#include "editor/document/tests/document_fixture.h"

namespace editor::testing {

class FakeClipboard : public ClipboardPort {
 public:
  bool Offers(ClipFormat f) override { return blocks.count(f) != 0; }
  std::optional<std::vector<std::uint8_t>> Read(ClipFormat f) override {
    auto it = blocks.find(f);
    if (it == blocks.end()) return std::nullopt;
    return it->second;
  }
  bool Put(std::vector<ClipItem> items) override {
    ++puts;
    blocks.clear();
    for (auto& i : items) blocks[i.format] = std::move(i.bytes);
    return true;
  }
  std::map<ClipFormat, std::vector<std::uint8_t>> blocks;
  int puts = 0;
};

class SceneLog : public TitleScene {
 public:
  void RefreshControls() override { add("refresh"); }
  void ShowSettingsKeyFrame() override { add("keyframe"); }
  void ApplySceneUpdates(title::SceneUpdates u) override { add(doctest::scene_call(u)); }
  bool EditedInPlace() const override { return false; }
  void ResizeInPlaceItem(std::int32_t, std::int32_t) override { add("resize"); }
  void SetPictureSizeFromExtent(std::int32_t, std::int32_t) override { add("picture"); }
  void Redraw() override { add("redraw"); }
  void StopAnimation() override { add("stop"); }
  void ShowIdleText() override { add("idle"); }
  std::string joined;

 private:
  void add(const std::string& s) { joined += (joined.empty() ? "" : ",") + s; }
};

// A renderer whose pictures are plain: the DIB is grey, the 32-bit image a gradient with alpha x + y.
class FakePictures : public PictureRenderer {
 public:
  bool Busy() const override { return busy; }
  void SetBusy(bool b) override {
    busy = b;
    if (b) ++busyDraws;
  }
  std::int32_t ViewWidth() const override { return width; }
  std::int32_t ViewHeight() const override { return height; }
  HGLOBAL CreateDIB(std::int32_t w, std::int32_t h) override;
  std::int32_t GetImage32(title::ImageBuffer& image) override;
  bool busy = false;
  int busyDraws = 0;
  int dibs = 0;
  std::int32_t width = 40, height = 20;
  std::vector<std::pair<int, int>> dibSizes;
};

// A packed DIB of w x h with `bits` per pixel; 24-bit rows bottom-up, pixel (x, y) = (x, y, 7).
std::vector<std::uint8_t> MakeDib(int w, int h, int bits = 24);
// A 24-bit image whose pixel (x, y) is (seed + x, seed + y, seed).
title::ImageBuffer MakeImage(int w, int h, int seed);

struct ClipboardFixture {
  ClipboardFixture();
  ClipboardContext context(bool withRenderer = true);
  RecordingBoxes boxes;
  CTitleForgeDoc doc;
  SceneLog scene;
  FakeClipboard clipboard;
  QualityLevels quality;
  FakePictures pictures;
};

}  // namespace editor::testing
