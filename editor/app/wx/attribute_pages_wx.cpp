#include "editor/app/wx/attribute_pages_wx.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/dcmemory.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "editor/app/clipboard_commands.h"
#include "editor/app/wx/edit_keys_wx.h"
#include "editor/app/wx/editor_icons_wx.h"
#include "editor/app/wx/main_frame_wx.h"
#include "editor/app/wx/spin_edits_wx.h"
#include "editor/app/wx/tool_bars_wx.h"
#include "editor/app/wx/tool_hints_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/document/preset_commands.h"
#include "editor/export/image_loading.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/page_edits.h"
#include "editor/view/title_view.h"
#include "engine/support/app_strings.h"
#include "engine/support/colour.h"

namespace editor::wxui {
namespace {

constexpr int kPages[] = {kPageInfo, kPageShape, kPageColour, kPageLight, kPageCamera, kPageBackground, kPageTexture};

bool is_slider(int id) {
  return (id >= kIdSurfaceBrightness && id <= kIdSurfaceHue) || id == kIdShininessSlider ||
         (id >= kIdLightBrightness && id <= kIdLightHue) || id == kIdFieldOfViewSlider || id == kIdDistanceSlider ||
         (id >= kIdBackgroundBrightness && id <= kIdBackgroundHue);
}

// Buttons whose command belongs to the frame's routing: images, paste, presets, the picture size, modes.
bool is_routed_button(int id) {
  return id == exporting::kIdLoadTexture || id == exporting::kIdLoadBackground || id == kIdPasteTextureButton ||
         id == kIdPasteBackgroundButton || id == kCmdResizeToBackground || id == kCmdAddToPresetShelf ||
         id == kIdPositionLight || id == kIdPositionTexture || id == kIdRotateTexture || id == kIdResizeTexture;
}

wxBitmap swatch_bitmap(engine::RgbColour c) {
  wxBitmap bmp(16, 15);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxLIGHT_GREY_BRUSH);
  dc.Clear();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(wxColour(static_cast<unsigned char>(c.red), static_cast<unsigned char>(c.green),
                               static_cast<unsigned char>(c.blue))));
  dc.DrawRectangle(2, 2, 12, 11);
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

wxString S(std::uint32_t id) { return wxString::FromUTF8(engine::LoadAppString(id)); }

// Builds the controls of one page into rows.
class PageBuilder {
 public:
  explicit PageBuilder(wxPanel* page) : page_(page), rows_(new wxBoxSizer(wxVERTICAL)) {
    page_->SetSizer(rows_);
    row();
  }
  void row() {
    row_ = new wxBoxSizer(wxHORIZONTAL);
    rows_->Add(row_, 0, wxEXPAND | wxALL, 2);
  }
  wxStaticText* label(int id, const wxString& text) {
    auto* t = new wxStaticText(page_, id, text);
    row_->Add(t, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    return t;
  }
  void edit_with_spin(const PageEdit& row) {
    label(row.label, row.text);
    auto* e = new wxTextCtrl(page_, row.edit, "", wxDefaultPosition, wxSize(InterfaceCharSize(page_).x * 7, -1),
                             wxTE_PROCESS_ENTER);
    KeepEditingKeys(e);
    row_->Add(e, 0, wxALIGN_CENTER_VERTICAL);
    row_->Add(new wxSpinButton(page_, row.spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  }
  void slider(int labelId, const wxString& text, int id, int low, int high, int tick) {
    label(labelId, text);
    auto* s =
        new wxSlider(page_, id, low, low, high, wxDefaultPosition, wxSize(140, -1), wxSL_HORIZONTAL | wxSL_AUTOTICKS);
    s->SetTickFreq(tick);
    row_->Add(s, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  }
  wxChoice* combo(int labelId, const wxString& text, int id, std::initializer_list<const char*> items) {
    if (!text.empty()) label(labelId, text);
    wxArrayString a;
    for (const char* i : items) a.Add(i);
    auto* c = new wxChoice(page_, id, wxDefaultPosition, wxDefaultSize, a);
    row_->Add(c, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    return c;
  }
  void check(int id, const wxString& text) {
    row_->Add(new wxCheckBox(page_, id, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  }
  void radio(int id, const wxString& text, bool first) {
    row_->Add(new wxRadioButton(page_, id, text, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  }
  void button(int id) {
    auto* b = new wxBitmapButton(page_, id, CommandIcon(id));
    b->SetToolTip(wxString::FromUTF8(HintOf(id).tip));
    row_->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  }
  void toggle(int id) {
    auto* b = new wxBitmapToggleButton(page_, id, CommandIcon(id).GetBitmap(wxSize(16, 16)));
    b->SetToolTip(wxString::FromUTF8(HintOf(id).tip));
    row_->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  }
  void swatch() {
    auto* b = new wxBitmapButton(page_, kIdColourButton, swatch_bitmap({255, 255, 255}));
    b->SetToolTip(wxString::FromUTF8(HintOf(kIdColourButton).tip));
    row_->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  }
  void text_button(int id, const wxString& text) {
    auto* b = new wxButton(page_, id, text);
    b->SetToolTip(wxString::FromUTF8(HintOf(id).status));
    row_->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  }

 private:
  wxPanel* page_;
  wxBoxSizer* rows_;
  wxBoxSizer* row_ = nullptr;
};

}  // namespace

AttributePagePanel::AttributePagePanel(wxWindow* parent, CMainFrame* frame, AppState& app)
    : wxPanel(parent, wxID_ANY), frame_(frame), app_(app) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  book_ = new wxSimplebook(this, wxID_ANY);
  for (int id : kPages) {
    wxPanel* p = build_page(id);
    pages_[id] = p;
    book_->AddPage(p, wxString::Format("%d", id));
  }
  top->Add(book_, 1, wxEXPAND);
  SetSizer(top);
  Bind(wxEVT_IDLE, &AttributePagePanel::on_idle, this);
}

wxPanel* AttributePagePanel::build_page(int pageId) {
  auto* page = new wxPanel(book_, pageId);
  PageBuilder b(page);
  switch (pageId) {
    case kPageInfo: {
      auto* info = new wxStaticText(page, kIdInfoText, S(kIdsPresetAttributesInfo), wxDefaultPosition, wxSize(420, -1));
      info->Wrap(420);
      b.button(kCmdAddToPresetShelf);
      page->GetSizer()->GetItem(size_t(0))->GetSizer()->Add(info, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
      break;
    }
    case kPageShape:
      b.combo(kIdEdgeLabel, "Edge:", kIdEdgeCombo, {"None", "Flat", "Round"});
      for (const PageEdit& e : kShapeEdits) {
        b.edit_with_spin(e);
        if (&e == &kShapeEdits[0]) {
          b.button(kCmdAddToPresetShelf);
          b.row();
        }
      }
      break;
    case kPageColour:
    case kPageLight:
      b.combo(kIdAdjustLabel, "Adjust:", kIdAdjustCombo, {"Surface", "Specular", "Light", "Ambient"});
      if (pageId == kPageLight) {
        for (int i = 0; i < 4; ++i) b.check(kIdLightSwitchFirst + i, wxString::Format("Light %d", i + 1));
        b.combo(kIdLightModeLabel, "Mode:", kIdLightTypeCombo, {"Directional", "Point"});
        b.toggle(kIdPositionLight);
      }
      b.label(kIdColourLabel, "Color:");
      b.swatch();
      b.button(kCmdAddToPresetShelf);
      b.row();
      if (pageId == kPageLight) {
        for (int i = 0; i < 4; ++i) b.radio(kIdCurrentLightFirst + i, wxString::Format("%d", i + 1), i == 0);
        b.label(kIdNoteLabel, "is current");
      }
      b.slider(kIdBrightnessLabel, "Brightness", pageId == kPageColour ? kIdSurfaceBrightness : kIdLightBrightness, 0,
               255, 64);
      b.slider(kIdSaturationLabel, "Saturation", pageId == kPageColour ? kIdSurfaceSaturation : kIdLightSaturation, 0,
               255, 64);
      b.slider(kIdHueLabel, "Hue", pageId == kPageColour ? kIdSurfaceHue : kIdLightHue, 0, 359, 60);
      if (pageId == kPageColour) {
        b.slider(kIdShininessLabel, "Shininess", kIdShininessSlider, 0, 100, 25);
        b.label(kIdShininessValue, "");
      }
      break;
    case kPageCamera:
      b.slider(kIdFieldOfViewLabel, "Field of view", kIdFieldOfViewSlider, 1, 600, 75);
      b.slider(kIdDistanceLabel, "Distance", kIdDistanceSlider, 1, 400, 50);
      b.button(kCmdAddToPresetShelf);
      break;
    case kPageBackground:
      b.check(kIdUseBackground, "Use Image");
      b.button(exporting::kIdLoadBackground);
      b.button(kIdPasteBackgroundButton);
      b.button(kCmdResizeToBackground);
      b.label(kIdColourLabel, "Color:");
      b.swatch();
      b.button(kCmdAddToPresetShelf);
      b.row();
      b.slider(kIdBrightnessLabel, "Brightness", kIdBackgroundBrightness, 0, 255, 64);
      b.slider(kIdSaturationLabel, "Saturation", kIdBackgroundSaturation, 0, 255, 64);
      b.slider(kIdHueLabel, "Hue", kIdBackgroundHue, 0, 359, 60);
      break;
    case kPageTexture:
      b.check(kIdUseTexture, "Use Image");
      b.button(exporting::kIdLoadTexture);
      b.button(kIdPasteTextureButton);
      b.combo(kIdMappingLabel, "Mapping:", kIdMappingCombo, {"Flat", "Cylindrical", "Spherical", "Reflection"});
      b.row();
      b.label(kIdNoteLabel, "Drag:");
      b.toggle(kIdPositionTexture);
      b.toggle(kIdRotateTexture);
      b.toggle(kIdResizeTexture);
      b.text_button(kIdClearTint, "Clear Tint");
      b.button(kCmdAddToPresetShelf);
      break;
    default: break;
  }

  // Edits: focus lost and Enter; spins: each step re-reads their edit.
  for (const PageEdit& row : kShapeEdits) {
    auto* edit = dynamic_cast<wxTextCtrl*>(page->FindWindow(row.edit));
    auto* spin = dynamic_cast<wxSpinButton*>(page->FindWindow(row.spin));
    if (edit == nullptr || spin == nullptr) continue;
    const int id = row.edit;
    focus_[id].panel = this;
    focus_[id].id = id;
    edit->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& e) {
      if (CTitleForgeView* v = active_view()) v->OnShapeEdit(id);
      e.Skip();
    });
    edit->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) {
      if (CTitleForgeView* v = active_view()) v->OnEnter(id);
    });
    AttachSpin(spin, edit, 0, 32767, [this, id] {
      if (CTitleForgeView* v = active_view()) {
        v->OnOtherScroll();
        v->OnShapeEdit(id);
      }
    });
  }
  // Sliders: every position of a drag, then its end; a step by key or page click is a whole drag. Bound on
  // each slider, so that no spin's step (the same event types in this toolkit) reaches them.
  for (wxWindow* child : page->GetChildren()) {
    auto* slider = dynamic_cast<wxSlider*>(child);
    if (slider == nullptr || !is_slider(slider->GetId())) continue;
    const int id = slider->GetId();
    auto scroll = [this, id](wxScrollEvent& e, bool end) {
      CTitleForgeView* v = active_view();
      if (v == nullptr) return;
      v->OnSliderScroll(id, e.GetPosition(), false);
      if (end) v->OnSliderScroll(id, e.GetPosition(), true);
    };
    slider->Bind(wxEVT_SCROLL_THUMBTRACK, [scroll](wxScrollEvent& e) { scroll(e, false); });
    slider->Bind(wxEVT_SCROLL_THUMBRELEASE, [scroll](wxScrollEvent& e) { scroll(e, true); });
    for (const wxEventTypeTag<wxScrollEvent>& type : {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
                                                      wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM})
      slider->Bind(type, [scroll](wxScrollEvent& e) { scroll(e, true); });
  }
  page->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
    CTitleForgeView* v = active_view();
    switch (e.GetId()) {
      case kIdAdjustCombo: frame_->OnAdjustCombo(e.GetSelection()); break;
      case kIdEdgeCombo:
        if (v) v->OnEdgeStyle();
        break;
      case kIdLightTypeCombo:
        if (v) v->OnLightType();
        break;
      case kIdMappingCombo:
        if (v) v->OnWrapMode();
        break;
      default: break;
    }
  });
  page->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) {
    CTitleForgeView* v = active_view();
    if (v == nullptr) return;
    const int id = e.GetId();
    if (id >= kIdLightSwitchFirst && id <= kIdLightSwitchLast)
      v->OnLightSwitch(id - kIdLightSwitchFirst, e.IsChecked());
    // Checked without pixels: the image file command follows.
    if (id == kIdUseTexture && v->OnUseTexture(e.IsChecked())) frame_->SendCommand(exporting::kIdLoadTexture);
    if (id == kIdUseBackground && v->OnUseBackground(e.IsChecked())) frame_->SendCommand(exporting::kIdLoadBackground);
  });
  page->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
    if (CTitleForgeView* v = active_view();
        v != nullptr && e.GetId() >= kIdCurrentLightFirst && e.GetId() <= kIdCurrentLightLast)
      v->OnCurrentLight(e.GetId() - kIdCurrentLightFirst);
  });
  auto buttons = [this](wxCommandEvent& e) {
    const int id = e.GetId();
    if (id == kIdColourButton) on_colour_button();
    else if (id == kIdClearTint) {
      if (CTitleForgeView* v = active_view()) v->OnClearTint();
    } else if (is_routed_button(id)) {
      frame_->SendCommand(id);
    }
  };
  page->Bind(wxEVT_BUTTON, buttons);
  page->Bind(wxEVT_TOGGLEBUTTON, buttons);
  return page;
}

void AttributePagePanel::ShowPage(int pageId, const FrameBarsState& bars) {
  auto it = pages_.find(pageId);
  if (it == pages_.end()) return;
  pageId_ = pageId;
  book_->ChangeSelection(static_cast<size_t>(book_->FindPage(it->second)));
  wxPanel* page = it->second;
  if (auto* adjust = dynamic_cast<wxChoice*>(page->FindWindow(kIdAdjustCombo))) adjust->SetSelection(bars.adjustedItem);
  // Shininess belongs to the specular colour only.
  const bool specular = pageId == kPageColour && bars.adjustedItem == kAdjustSpecular;
  for (int id : {kIdShininessSlider, kIdShininessLabel, kIdShininessValue})
    if (wxWindow* w = page->FindWindow(id)) w->Show(specular);
  page->Layout();
}

void AttributePagePanel::SetInfoText(const wxString& text) {
  if (auto* t = dynamic_cast<wxStaticText*>(pages_[kPageInfo]->FindWindow(kIdInfoText))) {
    t->SetLabel(text);
    t->Wrap(420);
    pages_[kPageInfo]->Layout();
  }
}

wxWindow* AttributePagePanel::control(int id) const {
  auto it = pages_.find(pageId_);
  return it != pages_.end() ? it->second->FindWindow(id) : nullptr;
}

bool AttributePagePanel::IsVisible() const { return IsShownOnScreen(); }

std::string AttributePagePanel::EditText(int id) const {
  auto* t = dynamic_cast<wxTextCtrl*>(control(id));
  return t != nullptr ? t->GetValue().ToStdString() : "";
}

void AttributePagePanel::SetEditInt(int id, std::int32_t value) {
  auto* edit = dynamic_cast<wxTextCtrl*>(control(id));
  if (edit == nullptr) return;
  const PageEdit* row = find_shape_edit(id);
  wxSpinButton* spin = row != nullptr ? dynamic_cast<wxSpinButton*>(control(row->spin)) : nullptr;
  ShowSpinEditInt(edit, spin, value);
}

EditFocus* AttributePagePanel::Edit(int id) {
  auto it = focus_.find(id);
  return it != focus_.end() ? &it->second : nullptr;
}

void AttributePagePanel::Focus::FocusAndSelectAll() {
  if (auto* t = dynamic_cast<wxTextCtrl*>(panel->control(id))) SelectAllOnFocus(t);
}

int AttributePagePanel::ComboSelection(int id) const {
  auto* c = dynamic_cast<wxChoice*>(control(id));
  return c != nullptr ? c->GetSelection() : -1;
}

void AttributePagePanel::SetComboSelection(int id, int index) {
  if (auto* c = dynamic_cast<wxChoice*>(control(id)))
    c->SetSelection(index >= 0 && index < static_cast<int>(c->GetCount()) ? index : wxNOT_FOUND);
}

void AttributePagePanel::SetSlider(int id, int position) {
  auto* s = dynamic_cast<wxSlider*>(control(id));
  if (s == nullptr || s->GetValue() == position) return;
  s->SetValue(position);
  // The toolkit moves the thumb at its next layout; a paint forced before that (a status text forces one)
  // would leave the old thumb on the screen, so the slider is painted again once it is laid out.
  s->CallAfter([s] { s->Refresh(); });
}

void AttributePagePanel::SetCheck(int id, bool checked) {
  wxWindow* w = control(id);
  if (auto* c = dynamic_cast<wxCheckBox*>(w)) c->SetValue(checked);
  if (auto* r = dynamic_cast<wxRadioButton*>(w)) r->SetValue(checked);
}

void AttributePagePanel::EnableControl(int id, bool enabled) {
  if (wxWindow* w = control(id)) w->Enable(enabled);
}

void AttributePagePanel::SetSwatch(engine::RgbColour colour) {
  if (auto* b = dynamic_cast<wxBitmapButton*>(control(kIdColourButton))) {
    b->SetBitmap(swatch_bitmap(colour));
    b->Refresh();
    b->Update();
  }
}

void AttributePagePanel::on_colour_button() {
  CTitleForgeView* v = active_view();
  title::HsbColor* target = v != nullptr ? v->ColourTarget() : nullptr;
  if (target == nullptr) return;
  AppState& state = app_;
  wxColourData data;
  data.SetChooseFull(true);
  const engine::RgbColour start = engine::HSBToRGB(*target);
  data.SetColour(wxColour(static_cast<unsigned char>(start.red), static_cast<unsigned char>(start.green),
                          static_cast<unsigned char>(start.blue)));
  // The sixteen custom colours as the profile keeps them (0x00BBGGRR).
  for (int i = 0; i < 16; ++i) {
    const std::uint32_t c = state.userColours[static_cast<std::size_t>(i)];
    data.SetCustomColour(i, wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  }
  wxColourDialog dialog(this, &data);
  const int result = dialog.ShowModal();
  const wxColourData& chosen = dialog.GetColourData();
  for (int i = 0; i < 16; ++i) {
    const wxColour c = chosen.GetCustomColour(i);
    if (c.IsOk())
      state.userColours[static_cast<std::size_t>(i)] =
          std::uint32_t(c.Red()) | (std::uint32_t(c.Green()) << 8) | (std::uint32_t(c.Blue()) << 16);
  }
  if (result != wxID_OK) return;
  const wxColour c = chosen.GetColour();
  if (CTitleForgeView* view = active_view()) view->OnColourChosen({c.Red(), c.Green(), c.Blue()});
}

void AttributePagePanel::on_idle(wxIdleEvent& event) {
  event.Skip();
  if (!IsShownOnScreen()) return;
  // The mode buttons show the frame's mouse mode.
  const int mode = frame_->Bars().mouseMode;
  const std::pair<int, int> toggles[] = {{kIdPositionLight, kModeLight},
                                         {kIdPositionTexture, kModeTexturePosition},
                                         {kIdRotateTexture, kModeTextureRotation},
                                         {kIdResizeTexture, kModeTextureSize}};
  for (const auto& [id, m] : toggles)
    if (auto* t = dynamic_cast<wxBitmapToggleButton*>(control(id)); t != nullptr && t->GetValue() != (mode == m))
      t->SetValue(mode == m);
  CTitleForgeView* v = active_view();
  if (wxWindow* resize = control(kCmdResizeToBackground)) resize->Enable(v != nullptr && v->CanResizeToBackground());
  const bool hasView = v != nullptr;
  if (book_->IsEnabled() != hasView) book_->Enable(hasView);
}

}  // namespace editor::wxui
