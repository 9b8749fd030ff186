// The attribute pages driven through their own controls: every folder opens its page, and a bevel, an
// extrusion depth, a colour and a light each change the rendered picture; a slider drag is one undo step
// and undo brings the page back with the title.
#include "editor/app/tests/gui_harness.h"

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "editor/app/tests/page_readback.h"
#include "editor/app/wx/attribute_pages_wx.h"

namespace editor::wxui {
namespace {

using namespace gui;

AttributePagePanel& pages() { return *app().mainFrame()->AttributePanel(); }

// The folder as a user picks it in the PresetShelf's tree, with the attribute page shown.
void choose_folder(int folder) {
  show_attribute_page(*app().mainFrame());
  choose_tree_folder(folder);
}

template <class T>
T* page_control(int id) {
  T* c = dynamic_cast<T*>(pages().control(id));
  EXPECT_NE(c, nullptr) << id;
  return c;
}

void choose(int comboId, int index) {
  auto* c = page_control<wxChoice>(comboId);
  if (c == nullptr) return;
  c->SetSelection(index);
  wxCommandEvent e(wxEVT_CHOICE, comboId);
  e.SetEventObject(c);
  e.SetInt(index);
  c->GetEventHandler()->ProcessEvent(e);
}

// A drag of the slider's thumb through some positions to its release.
void drag_slider(int id, std::initializer_list<int> positions) {
  auto* s = page_control<wxSlider>(id);
  if (s == nullptr) return;
  int last = 0;
  for (int p : positions) {
    s->SetValue(p);
    wxScrollEvent e(wxEVT_SCROLL_THUMBTRACK, id, p);
    e.SetEventObject(s);
    s->GetEventHandler()->ProcessEvent(e);
    last = p;
  }
  wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, id, last);
  release.SetEventObject(s);
  s->GetEventHandler()->ProcessEvent(release);
}

void click_check(int id, bool checked) {
  auto* c = page_control<wxCheckBox>(id);
  if (c == nullptr) return;
  c->SetValue(checked);
  wxCommandEvent e(wxEVT_CHECKBOX, id);
  e.SetEventObject(c);
  e.SetInt(checked ? 1 : 0);
  c->GetEventHandler()->ProcessEvent(e);
}

// The picture after a change, compared with the one before it.
class PictureWatch {
 public:
  explicit PictureWatch(const std::string& name) : name_(name) {
    view_ = current_view();
    before_ = screenshot(name + "-before.png", view_->canvas());
    presents_ = view_->canvas()->presents();
  }
  int changed() {
    EXPECT_TRUE(wait_for_picture(view_, presents_)) << name_;
    const wxImage after = screenshot(name_ + "-after.png", view_->canvas());
    return differing_pixels(before_, after);
  }

 private:
  std::string name_;
  TitleViewAdapter* view_;
  wxImage before_;
  int presents_ = 0;
};

TEST(AttributePagesGui, EveryFolderOpensItsPage) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  CMainFrame* frame = app().mainFrame();
  const int pagesOfFolders[] = {131, 131, 132, 133, 137, 135, 136};
  for (int folder = 0; folder < 7; ++folder) {
    choose_folder(folder);
    EXPECT_EQ(frame->Bars().currentPage, pagesOfFolders[folder]) << folder;
    EXPECT_EQ(pages().pageId(), pagesOfFolders[folder]);
    EXPECT_TRUE(pages().control(1130) != nullptr && pages().control(1130)->IsShownOnScreen()) << folder;
    kx::testing::run({"import", "-window", "root",
                      kx::testing::output_path("page" + std::to_string(pagesOfFolders[folder]) + ".png").string()});
  }
  // "Light" in "Adjust:" turns the colour page into the lights page.
  choose_folder(3);
  choose(1121, 2);
  pump(200);
  EXPECT_EQ(frame->Bars().currentPage, 134);
  EXPECT_EQ(pages().pageId(), 134);
  kx::testing::run({"import", "-window", "root", kx::testing::output_path("page134.png").string()});
  choose(1121, 1);
  pump(200);
  EXPECT_EQ(frame->Bars().currentPage, 133);
  EXPECT_TRUE(pages().control(1037)->IsShown());  // shininess with the specular colour
  EXPECT_TRUE(boxes().texts.empty());
}

TEST(AttributePagesGui, BevelExtrusionColourAndLightChangeThePicture) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  CTitleForgeDoc& doc = current_doc();
  const int area = 576 * 192;

  choose_folder(2);
  ASSERT_EQ(pages().pageId(), 132);
  EXPECT_EQ(page_control<wxTextCtrl>(1011)->GetValue(),
            wxString::Format("%d", static_cast<int>(doc.current->extrusion * 100 + 0.5)));
  EXPECT_EQ(page_control<wxTextCtrl>(1014)->GetValue(),
            wxString::Format("%d", static_cast<int>(doc.current->bevelBorder * 100 + 0.5)));
  {
    PictureWatch w("extrusion");
    type_and_enter(page_control<wxTextCtrl>(1011), "300");
    EXPECT_DOUBLE_EQ(doc.current->extrusion, 3.0);
    EXPECT_GT(w.changed(), area / 100);
  }
  {
    PictureWatch w("bevel");
    type_and_enter(page_control<wxTextCtrl>(1014), "12");
    EXPECT_DOUBLE_EQ(doc.current->bevelBorder, 0.12);
    choose(1025, 1);
    EXPECT_EQ(doc.current->edgeStyle, 0x101);
    EXPECT_GT(w.changed(), area / 200);
  }

  choose_folder(3);
  ASSERT_EQ(pages().pageId(), 133);
  const std::size_t steps = doc.undoHistory.undo_size();
  {
    PictureWatch w("colour");
    drag_slider(1034, {10, 60, 120, 200});  // hue, while saturation shows it
    drag_slider(1033, {255});
    EXPECT_EQ(doc.current->surfaceColor.hue, 200);
    EXPECT_EQ(page_control<wxSlider>(1034)->GetValue(), 200);
    EXPECT_EQ(page_control<wxSlider>(1033)->GetValue(), 255);
    EXPECT_GT(w.changed(), area / 50);
  }
  EXPECT_EQ(doc.undoHistory.undo_size(), steps + 2);  // one step per drag
  // Undo gives the saturation back, and the slider with it.
  send_command(57643);
  EXPECT_EQ(page_control<wxSlider>(1033)->GetValue(), doc.current->surfaceColor.saturation);
  EXPECT_NE(doc.current->surfaceColor.saturation, 255);

  choose(1121, 2);
  pump(200);
  ASSERT_EQ(pages().pageId(), 134);
  {
    PictureWatch w("light");
    click_check(1093, false);  // the first light off
    EXPECT_EQ(doc.current->lights[0].on, 0);
    EXPECT_GT(w.changed(), area / 100);
  }
  EXPECT_EQ(doc.current->currentLight & 3, [&] {
    for (int i = 0; i < 4; ++i)
      if (doc.current->lights[i].on) return i;
    return 0;
  }());
  EXPECT_TRUE(boxes().texts.empty());
}

// The key frames carry their own colours: going to the other key frame shows its values on the page.
TEST(AttributePagesGui, KeyFrameChangesRefreshThePage) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  CTitleForgeDoc& doc = current_doc();
  choose_folder(3);
  send_command(kCmdLastFrame);
  drag_slider(1032, {40});
  EXPECT_EQ(doc.lastFrame.surfaceColor.brightness, 40);
  send_command(kCmdFirstFrame);
  EXPECT_EQ(page_control<wxSlider>(1032)->GetValue(), doc.firstFrame.surfaceColor.brightness);
  EXPECT_NE(doc.firstFrame.surfaceColor.brightness, 40);
  send_command(kCmdLastFrame);
  EXPECT_EQ(page_control<wxSlider>(1032)->GetValue(), 40);
}

}  // namespace
}  // namespace editor::wxui

namespace editor::wxui {
namespace {

using namespace gui;

// A bad number read while a question is on the screen (the focus went to it) is reported once the question
// is answered, never as a second box over it.
TEST(AttributePagesGui, ARangeMessageWaitsUntilTheOpenQuestionIsAnswered) {
  ASSERT_NE(current_view(), nullptr);
  ASSERT_TRUE(wait_for_picture(current_view(), 0));
  choose_folder(2);
  auto* edit = page_control<wxTextCtrl>(1011);
  ASSERT_NE(edit, nullptr);
  const double extrusion = current_doc().current->extrusion;
  const std::size_t before = boxes().texts.size();
  std::size_t duringQuestion = 0;
  wxDialog question(app().mainFrame(), wxID_ANY, "Save changes?");
  wxTheApp->CallAfter([&] {
    type_and_enter(edit, "99999");
    pump(600);
    duringQuestion = boxes().texts.size();
    question.EndModal(wxID_NO);
  });
  question.ShowModal();
  EXPECT_EQ(duringQuestion, before);
  pump(600);
  ASSERT_EQ(boxes().texts.size(), before + 1);
  EXPECT_EQ(boxes().texts.back(), "Please input an integer between 0 and 32767.");
  EXPECT_EQ(current_doc().current->extrusion, extrusion);
  pump(600);
  EXPECT_EQ(boxes().texts.size(), before + 1);  // once
}

}  // namespace
}  // namespace editor::wxui
