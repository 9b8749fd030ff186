/*
 * Builds the attribute pages as panels of one book and carries values both ways between their
 * controls and the active view. The constructor builds the pages once, from the table of edit rows
 * plus buttons placed by hand, and the event handlers ask for the active view when they fire, so
 * one panel serves whichever view is active. Accessors look up a control by id on the page last
 * chosen with ShowPage, because ids such as the colour button's occur on several pages. Commands
 * for the frame go out through frame_, and idle time brings the mode buttons and enabled states up
 * to date.
 */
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

#include <utility>

#include "editor/app/clipboard/clipboard_commands.h"
#include "editor/app/wx/edit_keys_wx.h"
#include "editor/app/wx/editor_icons_wx.h"
#include "editor/app/wx/spin_edits_wx.h"
#include "editor/app/wx/tool_bars_wx.h"
#include "editor/app/wx/tool_hints_wx.h"
#include "editor/app/wx/toolkit_ids_wx.h"
#include "editor/document/preset_commands.h"
#include "editor/export/image_loading.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/edit_rows.h"
#include "editor/view/title_view.h"
#include "engine/support/app_strings.h"
#include "engine/support/colour.h"

namespace editor::wxui {
namespace {

constexpr int kPages[] = {kPageInfo, kPageShape, kPageColour, kPageLight, kPageCamera, kPageBackground, kPageTexture};

// Buttons whose command belongs to the frame's routing: images, paste, presets, the picture size, modes.
bool is_routed_button(int id) {
  // The page's button handler ignores an id that is neither listed here nor handled by name there,
  // so a new routed button has to be added to this list to have an effect.
  return id == exporting::kIdLoadTexture || id == exporting::kIdLoadBackground || id == kIdPasteTextureButton ||
         id == kIdPasteBackgroundButton || id == kCmdResizeToBackground || id == kCmdAddToPresetShelf ||
         id == kIdPositionLight || id == kIdPositionTexture || id == kIdRotateTexture || id == kIdResizeTexture;
}

// The 12 by 11 rectangle at (2, 2) leaves a margin of two pixels on each side of the 16 by 15
// bitmap.
wxBitmap swatch_bitmap(engine::RgbColour c) {
  wxBitmap bmp(16, 15);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxLIGHT_GREY_BRUSH);
  dc.Clear();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(wxBrush(wxColour(static_cast<unsigned char>(c.red), static_cast<unsigned char>(c.green),
                               static_cast<unsigned char>(c.blue))));
  dc.DrawRectangle(2, 2, 12, 11);
  // The bitmap is released from the drawing context before it is handed out, as a bitmap still
  // selected into one must not be used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

wxString S(std::uint32_t id) { return wxString::FromUTF8(engine::LoadAppString(id)); }

// Builds the controls of one page into rows.
class PageBuilder {
 public:
  // The page takes ownership of the sizer. A first row is opened at once, so controls can be added
  // without calling row(), and build_page relies on that row being item 0.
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
  // The control of a row of the page, with its label.
  void control(int pageId, int id) {
    // An id without a row on this page adds nothing, and build_page later skips it too.
    const EditRow* row = FindPageRow(id, pageId);
    if (row == nullptr) return;
    // A row of another kind ends the run of radio buttons, so the next one opens a new group.
    // Labels, plain buttons and row() do not end it.
    if (row->kind != Control::Radio) radios_ = false;
    switch (row->kind) {
      case Control::Edit: {
        label(row->label, row->text);
        // The width is about seven characters of the interface font. Without wxTE_PROCESS_ENTER
        // the control would not send the Enter event that build_page binds.
        auto* e = new wxTextCtrl(page_, row->control, "", wxDefaultPosition, wxSize(InterfaceCharSize(page_).x * 7, -1),
                                 wxTE_PROCESS_ENTER);
        KeepEditingKeys(e);
        row_->Add(e, 0, wxALIGN_CENTER_VERTICAL);
        // The spin has an id of its own from the row, by which build_page and SetEditInt find it
        // again.
        row_->Add(new wxSpinButton(page_, row->spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS),
                  0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        break;
      }
      case Control::Slider: {
        label(row->label, row->text);
        // Starts at its minimum until SetSlider gives it the title's value.
        auto* s = new wxSlider(page_, row->control, row->min, row->min, row->max, wxDefaultPosition, wxSize(140, -1),
                               wxSL_HORIZONTAL | wxSL_AUTOTICKS);
        s->SetTickFreq(row->tick);
        row_->Add(s, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        break;
      }
      case Control::Combo: {
        label(row->label, row->text);
        wxArrayString a;
        for (const char* entry : row->entries) a.Add(entry);
        row_->Add(new wxChoice(page_, row->control, wxDefaultPosition, wxDefaultSize, a), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
        break;
      }
      case Control::Check:
        row_->Add(new wxCheckBox(page_, row->control, row->text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        break;
      case Control::Radio:
        // A run of radio buttons is one group.
        row_->Add(new wxRadioButton(page_, row->control, row->text, wxDefaultPosition, wxDefaultSize,
                                    radios_ ? 0 : wxRB_GROUP),
                  0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        radios_ = true;
        break;
      case Control::Swatch: {
        // Takes the fixed colour button id rather than the row's, since SetSwatch and the click
        // handler look for that one. It is white until SetSwatch is called.
        auto* b = new wxBitmapButton(page_, kIdColourButton, swatch_bitmap({255, 255, 255}));
        b->SetToolTip(wxString::FromUTF8(HintOf(kIdColourButton).tip));
        row_->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        break;
      }
      case Control::Command: break;
    }
  }
  // The "Adjust:" combo chooses what the colour controls show; it is the frame's, no row of the title.
  void adjust_combo() {
    label(kIdAdjustLabel, "Adjust:");
    wxArrayString a;
    // The index of an entry is what goes to frame_.adjust and what bars.adjustedItem selects, so
    // the order here must agree with those values.
    for (const char* i : {"Surface", "Specular", "Light", "Ambient"}) a.Add(i);
    row_->Add(new wxChoice(page_, kIdAdjustCombo, wxDefaultPosition, wxDefaultSize, a), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  }
  void button(int id) {
    auto* b = new wxBitmapButton(page_, id, CommandIcon(id));
    b->SetToolTip(wxString::FromUTF8(HintOf(id).tip));
    row_->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  }
  // A click flips the button on its own; on_idle then sets it to match the frame's mouse mode, so
  // it never decides the mode itself.
  void toggle(int id) {
    auto* b = new wxBitmapToggleButton(page_, id, CommandIcon(id).GetBitmap(wxSize(16, 16)));
    b->SetToolTip(wxString::FromUTF8(HintOf(id).tip));
    row_->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  }
  void text_button(int id, const wxString& text) {
    auto* b = new wxButton(page_, id, text);
    b->SetToolTip(wxString::FromUTF8(HintOf(id).status));
    row_->Add(b, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  }

 private:
  // The page and its sizer own what is created here, so the builder can be dropped as soon as the
  // page is laid out.
  wxPanel* page_;
  wxBoxSizer* rows_;
  wxBoxSizer* row_ = nullptr;
  // True while the last row built was a radio button, which makes the next one join its group.
  bool radios_ = false;
};

}  // namespace

AttributePagePanel::AttributePagePanel(wxWindow* parent, PageHost frame, AppState& app)
    : wxPanel(parent, wxID_ANY), frame_(std::move(frame)), app_(app) {
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  book_ = new wxSimplebook(this, wxID_ANY);
  for (int id : kPages) {
    wxPanel* p = build_page(id);
    pages_[id] = p;
    book_->AddPage(p, wxString::Format("%d", id));
  }
  top->Add(book_, 1, wxEXPAND);
  SetSizer(top);
  // Idle events refresh state that no one announces to the panel, such as the mouse mode or the
  // loss of the last view.
  Bind(wxEVT_IDLE, &AttributePagePanel::on_idle, this);
}

// Works in two passes: the switch lays out the controls, then the loop over the same rows finds
// them by id and binds their events. A row's control placed in the first pass thus gets its
// handlers without further code.
wxPanel* AttributePagePanel::build_page(int pageId) {
  auto* page = new wxPanel(book_, pageId);
  PageBuilder b(page);
  switch (pageId) {
    case kPageInfo: {
      auto* info = new wxStaticText(page, kIdInfoText, S(kIdsPresetAttributesInfo), wxDefaultPosition, wxSize(420, -1));
      info->Wrap(420);
      b.button(kCmdAddToPresetShelf);
      // The builder has no call for wrapped text that takes the spare width, so the text is added
      // straight to its first row, after the button.
      page->GetSizer()->GetItem(size_t(0))->GetSizer()->Add(info, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
      break;
    }
    case kPageShape:
      // This page follows the order of the table, so moving a row there moves its control here.
      // The line breaks after the extrusion edit.
      for (const EditRow& row : PageRows()) {
        if (row.place != kPageShape) continue;
        b.control(pageId, row.control);
        if (row.control == kIdExtrusionEdit) {
          b.button(kCmdAddToPresetShelf);
          b.row();
        }
      }
      break;
    case kPageColour:
    case kPageLight: {
      const bool colour = pageId == kPageColour;
      b.adjust_combo();
      if (!colour) {
        // Counts on four consecutive ids, one for each light; the current-light buttons below do
        // the same.
        for (int i = 0; i < 4; ++i) b.control(pageId, kIdLightSwitchFirst + i);
        b.control(pageId, kIdLightTypeCombo);
        b.toggle(kIdPositionLight);
      }
      b.label(kIdColourLabel, "Color:");
      b.control(pageId, kIdColourButton);
      b.button(kCmdAddToPresetShelf);
      b.row();
      if (!colour) {
        for (int i = 0; i < 4; ++i) b.control(pageId, kIdCurrentLightFirst + i);
        b.label(kIdNoteLabel, "is current");
      }
      const int surface[] = {kIdSurfaceBrightness, kIdSurfaceSaturation, kIdSurfaceHue};
      const int light[] = {kIdLightBrightness, kIdLightSaturation, kIdLightHue};
      // Both lists have three ids, as the two arms of the conditional must be arrays of one type.
      for (int id : colour ? surface : light) b.control(pageId, id);
      if (colour) {
        b.control(pageId, kIdShininessSlider);
        b.label(kIdShininessValue, "");
      }
      break;
    }
    case kPageCamera:
      b.control(pageId, kIdFieldOfViewSlider);
      b.control(pageId, kIdDistanceSlider);
      b.button(kCmdAddToPresetShelf);
      break;
    case kPageBackground:
      b.control(pageId, kIdUseBackground);
      b.button(exporting::kIdLoadBackground);
      b.button(kIdPasteBackgroundButton);
      b.button(kCmdResizeToBackground);
      b.label(kIdColourLabel, "Color:");
      b.control(pageId, kIdColourButton);
      b.button(kCmdAddToPresetShelf);
      b.row();
      for (int id : {kIdBackgroundBrightness, kIdBackgroundSaturation, kIdBackgroundHue}) b.control(pageId, id);
      break;
    case kPageTexture:
      b.control(pageId, kIdUseTexture);
      b.button(exporting::kIdLoadTexture);
      b.button(kIdPasteTextureButton);
      b.control(pageId, kIdMappingCombo);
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

  // Every row's control hands its traffic to the active view: edits when they lose the focus or take
  // Enter, their spins at each step; sliders at every position of a drag, then its end (a step by key or
  // page click is a whole drag; bound on each slider, so that no spin's step, the same event types in this
  // toolkit, reaches them); combos, check boxes and radio buttons at each choice.
  for (const EditRow& row : PageRows()) {
    // If several rows of a page name one control, only the row that FindPageRow returns is bound.
    // That is the row the control was built from, and the events are not bound twice.
    if (row.place != pageId || FindPageRow(row.control, pageId) != &row) continue;
    const int id = row.control;
    wxWindow* w = page->FindWindow(id);
    if (w == nullptr) continue;
    switch (row.kind) {
      case Control::Edit: {
        auto* spin = dynamic_cast<wxSpinButton*>(page->FindWindow(row.spin));
        auto* edit = dynamic_cast<wxTextCtrl*>(w);
        // An edit is bound only together with its spin; lacking either, the row gets no handlers
        // and no focus_ entry.
        if (edit == nullptr || spin == nullptr) break;
        // Lets Edit() hand out an object that can find its text control later by panel and id.
        focus_[id].panel = this;
        focus_[id].id = id;
        // Skipping the event lets the text control do its own focus handling as well.
        edit->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& e) {
          if (CTitleForgeView* v = active_view()) v->OnPageEdit(id);
          e.Skip();
        });
        edit->Bind(wxEVT_TEXT_ENTER, [this, id](wxCommandEvent&) {
          if (CTitleForgeView* v = active_view()) v->OnEnter(id);
        });
        // A step of the spin takes the same path as leaving the field, after OnOtherScroll has
        // told the view that something other than a slider moved.
        AttachSpin(spin, edit, row.min, row.max, [this, id] {
          if (CTitleForgeView* v = active_view()) {
            v->OnOtherScroll();
            v->OnPageEdit(id);
          }
        });
        break;
      }
      case Control::Slider: {
        // The end of a drag is reported twice, first as a position and then as the end. A page
        // click to 20 gives (20, false) and (20, true), so the view sees the new value before the
        // drag closes.
        auto scroll = [this, id](wxScrollEvent& e, bool end) {
          CTitleForgeView* v = active_view();
          if (v == nullptr) return;
          v->OnSliderScroll(id, e.GetPosition(), false);
          if (end) v->OnSliderScroll(id, e.GetPosition(), true);
        };
        w->Bind(wxEVT_SCROLL_THUMBTRACK, [scroll](wxScrollEvent& e) { scroll(e, false); });
        w->Bind(wxEVT_SCROLL_THUMBRELEASE, [scroll](wxScrollEvent& e) { scroll(e, true); });
        for (const wxEventTypeTag<wxScrollEvent>& type :
             {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_TOP,
              wxEVT_SCROLL_BOTTOM})
          w->Bind(type, [scroll](wxScrollEvent& e) { scroll(e, true); });
        break;
      }
      case Control::Combo:
        w->Bind(wxEVT_CHOICE, [this, id](wxCommandEvent&) {
          if (CTitleForgeView* v = active_view()) v->OnPageChoice(id);
        });
        break;
      case Control::Check:
      case Control::Radio: {
        // Checked without pixels: the image file command follows.
        auto choose = [this, id](bool checked) {
          // A nonzero result is a command id to pass on to the frame; 0 means there is nothing
          // more to do.
          if (CTitleForgeView* v = active_view())
            if (const int command = v->OnPageSwitch(id, checked)) frame_.sendCommand(command);
        };
        // A radio button sends its event when it is chosen, so it always counts as checked.
        if (row.kind == Control::Check) w->Bind(wxEVT_CHECKBOX, [choose](wxCommandEvent& e) { choose(e.IsChecked()); });
        else w->Bind(wxEVT_RADIOBUTTON, [choose](wxCommandEvent&) { choose(true); });
        break;
      }
      // The swatch needs no binding of its own, as its click is caught by the page's button
      // handler.
      case Control::Swatch:
      case Control::Command: break;
    }
  }
  if (wxWindow* adjust = page->FindWindow(kIdAdjustCombo))
    adjust->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) { frame_.adjust(e.GetSelection()); });
  // Button events travel up to the parent window, so one handler on the page serves its buttons.
  // Toggle buttons send a different event type, hence the two bindings.
  auto buttons = [this](wxCommandEvent& e) {
    const int id = e.GetId();
    if (id == kIdColourButton) on_colour_button();
    else if (id == kIdClearTint) {
      if (CTitleForgeView* v = active_view()) v->OnClearTint();
    } else if (is_routed_button(id)) {
      // The id goes out unchanged; for a mode button the frame, not the button's state, settles
      // what the click means.
      frame_.sendCommand(id);
    }
  };
  page->Bind(wxEVT_BUTTON, buttons);
  page->Bind(wxEVT_TOGGLEBUTTON, buttons);
  return page;
}

void AttributePagePanel::ShowPage(int pageId, const FrameBarsState& bars) {
  auto it = pages_.find(pageId);
  // An unknown id leaves the present page and pageId_ as they are.
  if (it == pages_.end()) return;
  pageId_ = pageId;
  // ChangeSelection, unlike SetSelection, sends no page-change events.
  book_->ChangeSelection(static_cast<size_t>(book_->FindPage(it->second)));
  wxPanel* page = it->second;
  if (auto* adjust = dynamic_cast<wxChoice*>(page->FindWindow(kIdAdjustCombo))) adjust->SetSelection(bars.adjustedItem);
  // Shininess belongs to the specular colour only.
  const bool specular = pageId == kPageColour && bars.adjustedItem == kAdjustSpecular;
  // Pages without these controls are passed over, as the lookup then gives null.
  for (int id : {kIdShininessSlider, kIdShininessLabel, kIdShininessValue})
    if (wxWindow* w = page->FindWindow(id)) w->Show(specular);
  // Showing or hiding controls changes the room they need, so the page is laid out again.
  page->Layout();
}

void AttributePagePanel::SetInfoText(const wxString& text) {
  if (auto* t = dynamic_cast<wxStaticText*>(pages_[kPageInfo]->FindWindow(kIdInfoText))) {
    t->SetLabel(text);
    // The new label has no line breaks yet, so it is wrapped again to the width used when the page
    // was built.
    t->Wrap(420);
    pages_[kPageInfo]->Layout();
  }
}

// Gives null if no page has been chosen or the page lacks the id. The accessors below cast the
// result, which keeps null as null, so a call for a control of another page has no effect.
wxWindow* AttributePagePanel::control(int id) const {
  auto it = pages_.find(pageId_);
  return it != pages_.end() ? it->second->FindWindow(id) : nullptr;
}

// Also false when a parent window is hidden, not just the panel itself.
bool AttributePagePanel::IsVisible() const { return IsShownOnScreen(); }

std::string AttributePagePanel::EditText(int id) const {
  auto* t = dynamic_cast<wxTextCtrl*>(control(id));
  // A missing control and an empty field both give an empty string.
  return t != nullptr ? t->GetValue().ToStdString() : "";
}

void AttributePagePanel::SetEditInt(int id, std::int32_t value) {
  auto* edit = dynamic_cast<wxTextCtrl*>(control(id));
  if (edit == nullptr) return;
  // The spin's id is known only from the edit's row on the shown page. Without a row, a null spin
  // is passed on.
  const EditRow* row = FindPageRow(id, pageId_);
  wxSpinButton* spin = row != nullptr ? dynamic_cast<wxSpinButton*>(control(row->spin)) : nullptr;
  ShowSpinEditInt(edit, spin, value);
}

// The entry belongs to the panel. It can be had for an edit of any page, but FocusAndSelectAll
// works only while that edit's page is the one shown.
EditFocus* AttributePagePanel::Edit(int id) {
  auto it = focus_.find(id);
  return it != focus_.end() ? &it->second : nullptr;
}

void AttributePagePanel::Focus::FocusAndSelectAll() {
  if (auto* t = dynamic_cast<wxTextCtrl*>(panel->control(id))) SelectAllOnFocus(t);
}

int AttributePagePanel::ComboSelection(int id) const {
  auto* c = dynamic_cast<wxChoice*>(control(id));
  // The same -1 stands for no control and for no selection.
  return c != nullptr ? c->GetSelection() : -1;
}

void AttributePagePanel::SetComboSelection(int id, int index) {
  // An index outside the list clears the choice: with three entries, 3 or -1 shows none.
  if (auto* c = dynamic_cast<wxChoice*>(control(id)))
    c->SetSelection(index >= 0 && index < static_cast<int>(c->GetCount()) ? index : wxNOT_FOUND);
}

void AttributePagePanel::SetSlider(int id, int position) {
  auto* s = dynamic_cast<wxSlider*>(control(id));
  // An unchanged position stops here, so a value echoed back during a drag causes no repaint.
  if (s == nullptr || s->GetValue() == position) return;
  s->SetValue(position);
  // The toolkit moves the thumb at its next layout; a paint forced before that (a status text forces one)
  // would leave the old thumb on the screen, so the slider is painted again once it is laid out.
  s->CallAfter([s] { s->Refresh(); });
}

void AttributePagePanel::SetCheck(int id, bool checked) {
  wxWindow* w = control(id);
  // At most one of the two casts succeeds. Setting the value from code sends no event, so the view
  // is not called back.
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
    // Paints at once instead of waiting for the event loop, so the swatch can keep up while a
    // slider is dragged.
    b->Update();
  }
}

void AttributePagePanel::on_colour_button() {
  CTitleForgeView* v = active_view();
  // Null when there is no view or the view has no colour to edit; the dialog is then not opened.
  const title::HsbColor* target = v != nullptr ? v->ColourTarget() : nullptr;
  if (target == nullptr) return;
  AppState& state = app_;
  wxColourData data;
  data.SetChooseFull(true);
  const engine::RgbColour start = engine::HSBToRGB(*target);
  data.SetColour(wxColour(static_cast<unsigned char>(start.red), static_cast<unsigned char>(start.green),
                          static_cast<unsigned char>(start.blue)));
  // The sixteen custom colours as the profile keeps them (0x00BBGGRR).
  for (int i = 0; i < 16; ++i) {
    // The lowest byte is red: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The loop after
    // the dialog packs the bytes in the same order.
    const std::uint32_t c = state.userColours[static_cast<std::size_t>(i)];
    data.SetCustomColour(i, wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  }
  wxColourDialog dialog(this, &data);
  const int result = dialog.ShowModal();
  const wxColourData& chosen = dialog.GetColourData();
  // Runs before the result is tested, so custom colours mixed in the dialog are kept even when it
  // is cancelled.
  for (int i = 0; i < 16; ++i) {
    const wxColour c = chosen.GetCustomColour(i);
    // An unset slot keeps the colour stored for it before.
    if (c.IsOk())
      state.userColours[static_cast<std::size_t>(i)] =
          std::uint32_t(c.Red()) | (std::uint32_t(c.Green()) << 8) | (std::uint32_t(c.Blue()) << 16);
  }
  if (result != wxID_OK) return;
  const wxColour c = chosen.GetColour();
  // The view is asked for again because the modal dialog ran its own event loop, during which the
  // active view may have changed or gone.
  if (CTitleForgeView* view = active_view()) view->OnColourChosen({c.Red(), c.Green(), c.Blue()});
}

void AttributePagePanel::on_idle(wxIdleEvent& event) {
  // Lets other idle handlers run too, including on the early return below.
  event.Skip();
  if (!IsShownOnScreen()) return;
  // The mode buttons show the frame's mouse mode.
  const int mode = frame_.bars->mouseMode;
  // Each button is down exactly when its mode is the current one: in kModeTextureSize the resize
  // button is down and the others are up.
  const std::pair<int, int> toggles[] = {{kIdPositionLight, kModeLight},
                                         {kIdPositionTexture, kModeTexturePosition},
                                         {kIdRotateTexture, kModeTextureRotation},
                                         {kIdResizeTexture, kModeTextureSize}};
  // Buttons of pages not shown are not found and are passed over; they catch up once their page is
  // shown. A value is set only if it differs, as idle events come often.
  for (const auto& [id, m] : toggles)
    if (auto* t = dynamic_cast<wxBitmapToggleButton*>(control(id)); t != nullptr && t->GetValue() != (mode == m))
      t->SetValue(mode == m);
  CTitleForgeView* v = active_view();
  // Without a view the button is disabled, as there is nothing to ask about the background.
  if (wxWindow* resize = control(kCmdResizeToBackground)) resize->Enable(v != nullptr && v->CanResizeToBackground());
  const bool hasView = v != nullptr;
  // Disabling the book disables the controls on its pages in one step while no view is active.
  if (book_->IsEnabled() != hasView) book_->Enable(hasView);
}

}  // namespace editor::wxui
