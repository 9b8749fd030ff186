// Fakes shared by the application's tests: a recording message box sink, a recording renderer, the view's
// window and the frame's bars.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "editor/view/title_view.h"
#include "engine/support/testing/recording_boxes.h"

namespace editor::testing {

using engine::testing::RecordedBox;
using engine::testing::RecordingBoxes;

// Holds the calls in the order they were made. A "present" entry carries a comma of its own, as in
// "present 0,0", so the joined text suits whole-string comparison but can't be split back into
// calls.
struct RendererLog {
  std::vector<std::string> calls;
  std::string joined() const {
    std::string s;
    for (const auto& c : calls) s += (s.empty() ? "" : ",") + c;
    return s;
  }
};

// Writes the part as its enum number. The fake renderer logs through this function and the tests
// build their expected text with it, so both sides follow one format.
std::string Up(SceneUpdate u, int arg = 0);

// Answers queries from public fields that a test may set at any time, and logs the drawing calls.
// It keeps only a reference to the log, so the log must outlive it.
class FakeRenderer : public ViewRenderer {
 public:
  FakeRenderer(RendererLog& log, std::int32_t w, std::int32_t h) : log_(log), w_(w), h_(h) {}
  bool Initialised() const override { return initialised; }
  std::int32_t BuildStatus() const override { return buildStatus; }
  void ClearBuildStatus() override { buildStatus = 0; }
  std::int32_t MessageId() const override { return messageId; }
  std::string LogText() const override { return "CD3DRender::CD3DRender(DirectDrawCreate)"; }
  std::int32_t LastResult() const override { return 0; }
  std::int32_t Width() const override { return w_; }
  std::int32_t Height() const override { return h_; }
  bool Busy() const override { return false; }
  std::int32_t BuiltCharCount() const override { return builtChars; }
  void Resize(std::int32_t w, std::int32_t h) override {
    // The new size is stored before the call is logged, so Width() and Height() agree with the
    // last "resize" entry.
    w_ = w, h_ = h;
    log_.calls.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
  }
  void Redraw() override { log_.calls.push_back("redraw"); }
  void Present(const RECT& r) override {
    log_.calls.push_back("present " + std::to_string(r.left) + "," + std::to_string(r.top));
  }
  void FreeOffscreenTarget() override { log_.calls.push_back("free-aa"); }
  void SetRecord(title::TitleRecord*) override { log_.calls.push_back("record"); }
  // One entry per part: "rebuild <level>", then "update <part>:<light>" in the parts' order.
  void ApplySceneUpdates(title::SceneUpdates u) override {
    // The condition asks whether there is a level, not whether it is nonzero, so level 0 is still
    // logged as "rebuild 0".
    if (const auto level = title::rebuild_level(u)) log_.calls.push_back("rebuild " + std::to_string(*level));
    for (int p = 0; p < title::kSceneUpdateCount; ++p) {
      const auto part = static_cast<SceneUpdate>(p);
      // A light part is asked about for lights 0 to 3 and gives an entry for each one set. Any
      // other part is asked about once with 0, so its entry ends in ":0".
      for (int light = 0; light < (title::is_light_part(part) ? 4 : 1); ++light)
        if (title::has(u, part, light)) log_.calls.push_back(Up(part, light));
    }
  }
  void ApplyChanges(std::uint32_t) override { log_.calls.push_back("changes"); }
  void SetDisplayAntiAlias(bool on) override { log_.calls.push_back(on ? "aa-on" : "aa-off"); }

  bool initialised = true;
  std::int32_t buildStatus = 0;
  std::int32_t messageId = 0;
  // Nine matches the length of "ZINNIA 3D", the text the tests use for an unchanged title. A lower
  // number stands for a build that stopped early.
  std::int32_t builtChars = 9;

 private:
  RendererLog& log_;
  std::int32_t w_, h_;
};

// Setters and getters share the maps: a test puts what the user typed or chose into them, and
// reads back from them what the view wrote to the page.
class FakeEditWindow : public AttributePage {
 public:
  bool IsVisible() const override { return visible; }
  std::string EditText(int id) const override {
    auto it = edits.find(id);
    // An id that was never set reads as empty text. The lookup uses find because operator[] would
    // insert an entry and can't be called in a const method.
    return it == edits.end() ? std::string() : it->second;
  }
  void SetEditInt(int id, std::int32_t v) override { edits[id] = std::to_string(v); }
  // One focus object serves every id, so its counter tells how often focus was moved but not to
  // which edit.
  EditFocus* Edit(int) override { return &focus; }
  int ComboSelection(int id) const override {
    auto it = combos.find(id);
    // An id without a stored choice reports -1, which keeps it apart from index 0, a real
    // selection.
    return it == combos.end() ? -1 : it->second;
  }
  void SetComboSelection(int id, int index) override { combos[id] = index; }
  void SetSlider(int id, int position) override { sliders[id] = position; }
  void SetCheck(int id, bool c) override { checks[id] = c; }
  void EnableControl(int id, bool e) override { enabled[id] = e; }
  void SetSwatch(engine::RgbColour c) override { swatch = c; }

  struct Focus : EditFocus {
    void FocusAndSelectAll() override { ++focused; }
    int focused = 0;
  } focus;
  bool visible = true;
  std::map<int, std::string> edits;
  std::map<int, int> combos, sliders;
  std::map<int, bool> checks, enabled;
  engine::RgbColour swatch;
};

class FakeLocationBar : public LocationBar {
 public:
  bool IsVisible() const override { return true; }
  std::string EditText(int id) const override {
    auto it = edits.find(id);
    return it != edits.end() ? it->second : "";
  }
  void SetEditInt(int id, std::int32_t v) override { edits[id] = std::to_string(v); }
  // Unlike FakeEditWindow, this bar has no focus object to offer, so callers get null for every
  // id.
  EditFocus* Edit(int) override { return nullptr; }
  void SetLocationContext(int id) override { context = id; }
  void EnableXY(bool e) override { xy = e; }
  void EnableZ(bool e) override { z = e; }
  // Stores an empty entry instead of erasing it. EditText gives the same result either way, but
  // the map still shows that the edit was written.
  void BlankEdit(int id) override { edits[id] = ""; }
  std::map<int, std::string> edits;
  int context = 0;
  bool xy = true, z = true;
};

class FakeControls : public FrameControls {
 public:
  std::string TitleText() const override { return title; }
  void SetTitleText(const std::string& t) override { title = t; }
  // The comparison is exact and case-sensitive: "Arial" is found in the default list, "arial" is
  // not.
  bool HasFace(const std::string& f) const override {
    for (const auto& x : faces)
      if (x == f) return true;
    return false;
  }
  std::string SelectedFace() const override { return face; }
  void SelectFace(const std::string& f) override { face = f; }
  EditWindow& AnimationBar() override { return animation; }
  // Setting hasPage to false makes the frame act as if no attribute page existed; the page object
  // and its maps stay intact.
  AttributePage* Page() override { return hasPage ? &page : nullptr; }
  FrameBarsState& Bars() override { return bars; }
  void SetMessageText(const std::string& t) override { message = t; }
  void SetSizeIndicator(std::int32_t w, std::int32_t h) override { size = {w, h}; }
  LocationBar* Location() override { return &location; }

  std::string title;
  FakeLocationBar location;
  std::string face;
  std::vector<std::string> faces{"Arial", "DejaVu Sans"};
  FakeEditWindow animation;
  FakeEditWindow page;
  bool hasPage = true;
  FrameBarsState bars;
  std::string message;
  std::pair<int, int> size{0, 0};
};

class FakeViewWindow : public ViewWindow {
 public:
  SIZE ClientSize() const override { return client; }
  std::int32_t DisplayDepth() const override { return 24; }
  // 1 pixel = 10 HIMETRIC units keeps the numbers readable.
  SIZE PixelsToHimetric(SIZE p) const override { return {p.cx * 10, p.cy * 10}; }
  // Integer division drops the remainder, so 405 units become 40 pixels. Only multiples of ten
  // survive a round trip.
  SIZE HimetricToPixels(SIZE h) const override { return {h.cx / 10, h.cy / 10}; }
  // Only the stored size changes, and the next ClientSize() returns it. The view is not told about
  // the new size from here.
  void ResizeFrameToClient(std::int32_t w, std::int32_t h) override { client = {w, h}; }
  void Invalidate() override { ++invalidated; }
  bool EditedInPlace() const override { return inPlace; }
  FrameControls* Controls() override { return &controls; }

  SIZE client{400, 120};
  int invalidated = 0;
  bool inPlace = false;
  FakeControls controls;
};

// A document with a new title, its view activated once with a fake renderer.
struct ViewFixture {
  ViewFixture();
  RecordingBoxes boxes;
  AppState app;
  CTitleForgeDoc doc;
  FakeViewWindow window;
  RendererLog log;
  // Filled in by the factory that the constructor hands to the view. It has to be declared before
  // the view, or its null initialiser could run after the factory and wipe the pointer.
  FakeRenderer* renderer = nullptr;
  // Declared last because it is built from the document, application state and window, and its
  // factory writes to the log. Members are destroyed in reverse order, so the view goes first
  // while those are still alive.
  CTitleForgeView view;
};

}  // namespace editor::testing
