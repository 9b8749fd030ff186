// Shared set-up of the Treasure window tests: a private settings root and runtime folder, a gallery file
// with a few items (thumbnails and films as packed DIBs) in a temporary folder, and fakes of the window
// services.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gallery/store/ck_gallery_doc.h"
#include "gallery/treasure/draw_surface.h"
#include "gallery/treasure/item_grid.h"
#include "gallery/treasure/ui_services.h"
#include "platform/testing/scoped_env.h"

namespace treasure::testing {

// A packed 24-bit DIB of w by h filled with one colour, in GalAlloc memory; `size` gets its length.
std::uint8_t* make_dib(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t& size);
std::vector<std::uint8_t> dib_bytes(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// An item with a thumbnail of w by h, and a film of `frames` frames of 8 by 6 when frames > 0.
CKItem* make_item(const std::string& name, DWORD type, int w, int h, int frames = 0);

class TreasureTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A gallery file "g.gal" with a folder "F" (trusty and adopt as given) of `n` items "item0"...
  CKGallery* make_gallery(int n, DWORD trusty = kTrustUserFolder | 0x10000 | 0x800, DWORD adopt = 0xFFFFFFFF);
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
  std::optional<kx::testing::ScopedSettingsRoot> settings_;
  std::optional<kx::testing::ScopedEnv> runtime_, tmpdir_;
  CKGalleryDoc* doc_ = nullptr;
  CKGallery* gallery_ = nullptr;
  CKFolder* folder_ = nullptr;
};

struct FakeUi : UiServices {
  std::vector<std::string> boxes;
  BoxAnswer answer = BoxAnswer::Ok;
  int disabled = 0;
  bool find_enabled = true;
  std::vector<bool> find_enabled_at_box;
  BoxAnswer message_box(const std::string& text, BoxKind, const std::string& = {}) override {
    boxes.push_back(text);
    find_enabled_at_box.push_back(find_enabled);
    return answer;
  }
  void enable_find_dialog(bool enable) override { find_enabled = enable; }
  void report_load_failure(const std::string& path) override { boxes.push_back("load failed: " + path); }
  void enable_treasure_window(bool enable) override { disabled += enable ? -1 : 1; }
  void enable_host_window(bool) override {}
};

struct FakeGridWindow : GridWindow {
  int w = 200, h = 100;
  bool shown = true;
  bool edit_visible = false;
  std::string edit_text;
  Rect edit_rect;
  ScrollBarState bar;
  int timer = 0;
  void client_size(int& cw, int& ch) override { cw = w, ch = h; }
  void invalidate() override {}
  void set_scroll_bar(const ScrollBarState& s) override { bar = s; }
  void start_timer(int id, int) override { timer = id; }
  void kill_timer(int) override { timer = 0; }
  bool is_shown() override { return shown; }
  void show_name_edit(const Rect& r, const std::string& text) override {
    edit_visible = true, edit_rect = r, edit_text = text;
  }
  bool name_edit_visible() override { return edit_visible; }
  std::string name_edit_text() override { return edit_text; }
  void hide_name_edit() override { edit_visible = false; }
  void accept_dropped_files(bool) override {}
};

// Records what was drawn, one line per call.
struct RecordingSurface : DrawSurface {
  std::vector<std::string> calls;
  std::vector<Rect> stretched;
  Colour system_colour(SysColour c) override { return 0x100 + static_cast<Colour>(c); }
  void fill_rect(const Rect& r, Colour c) override { calls.push_back("fill " + str(r) + " " + std::to_string(c)); }
  void frame_rect(const Rect& r, Colour c) override { calls.push_back("frame " + str(r) + " " + std::to_string(c)); }
  void rectangle(const Rect& r, Colour, Colour b) override {
    calls.push_back("rect " + str(r) + " " + std::to_string(b));
  }
  void line(int x0, int y0, int x1, int y1, Colour) override {
    calls.push_back("line " + std::to_string(x0) + "," + std::to_string(y0) + "-" + std::to_string(x1) + "," +
                    std::to_string(y1));
  }
  void frame_3d(const Rect& r, Colour, Colour) override { calls.push_back("frame3d " + str(r)); }
  void text_centred(const Rect& r, const std::string& t, Colour, Colour, bool) override {
    calls.push_back("text " + str(r) + " " + t);
  }
  void text_at(int x, int y, const std::string& t, Colour) override {
    calls.push_back("textat " + std::to_string(x) + "," + std::to_string(y) + " " + t);
  }
  void stretch_dib(std::span<const std::uint8_t>, const Rect& dst) override {
    stretched.push_back(dst);
    calls.push_back("dib " + str(dst));
  }
  static std::string str(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
};

}  // namespace treasure::testing
