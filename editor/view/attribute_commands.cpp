// The title view's attribute commands of the tool bars: the Standard tool bar's title edit, font combo,
// style, size and spacing commands and the texture filter, the status texts of the pages' sliders, and the
// Enter key.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor/document/title_groups.h"
#include "editor/view/attribute_page_ids.h"
#include "editor/view/edit_rows.h"
#include "editor/view/edit_values.h"
#include "editor/view/editor_string_ids.h"
#include "editor/view/idle_step.h"
#include "editor/view/location_bar_ids.h"
#include "editor/view/title_view.h"
#include "editor/view/view_commands.h"
#include "engine/support/app_strings.h"
#include "engine/support/colour.h"
#include "engine/support/message_box.h"

namespace editor {
namespace {

constexpr char kReplacementFace[] = "Arial";

// The format comes from the string resources and must take exactly three ints; snprintf cuts the
// result at 255 characters.
std::string format3(std::uint32_t id, int a, int b, int c) {
  const std::string f = engine::LoadAppString(id);
  char text[256];
  std::snprintf(text, sizeof text, f.c_str(), a, b, c);
  return text;
}

}  // namespace

// Builds the status text for a slider from the current record, so the record must already hold the
// new value. Ids without a case of their own go to PlacementStatusText.
void CTitleForgeView::show_status(std::uint32_t id) {
  FrameControls* c = window_.Controls();
  if (c == nullptr) return;
  const title::TitleRecord& r = *doc_.current;
  auto hsb = [&](std::uint32_t sid, const title::HsbColor& h) {
    return format3(sid, h.brightness, h.saturation, h.hue);
  };
  std::string text;
  char buf[256];
  switch (id) {
    case kIdsLightColourStatus: {
      // The mask keeps the index within 0 to 3, and the text counts from 1: a currentLight of 5
      // reads lights[1] and shows as light 2.
      const title::TitleLight& l = r.lights[r.currentLight & 3];
      const std::string f = engine::LoadAppString(id);
      std::snprintf(buf, sizeof buf, f.c_str(), (r.currentLight & 3) + 1, l.color.brightness, l.color.saturation,
                    l.color.hue);
      text = buf;
      break;
    }
    case kIdsAmbientColourStatus: text = hsb(id, r.ambientColor); break;
    case kIdsSurfaceColourStatus: text = hsb(id, r.surfaceColor); break;
    case kIdsSpecularColourStatus: text = hsb(id, r.specularColor); break;
    case kIdsBackgroundColourStatus: text = hsb(id, r.backgroundColor); break;
    case kIdsFocalLengthStatus: {
      // Dividing by 360 instead of 180 gives half the angle in radians. A field of view of 60
      // degrees gives 17.5 / tan(30°) = 30.3, shown as 30.
      const double half = r.fieldOfView * 3.14159265358979323846 / 360.0;
      const int focal = static_cast<int>(std::trunc(17.5 / std::tan(half) + 0.5));
      std::snprintf(buf, sizeof buf, engine::LoadAppString(id).c_str(), focal,
                    static_cast<int>(std::trunc(r.fieldOfView + 0.5)));
      text = buf;
      break;
    }
    case kIdsCameraDistanceStatus:
      std::snprintf(buf, sizeof buf, engine::LoadAppString(id).c_str(), unit::CameraDistance::shown(r.cameraZ));
      text = buf;
      break;
    case kIdsShininessStatus:
      std::snprintf(buf, sizeof buf, engine::LoadAppString(id).c_str(), r.shininess);
      text = buf;
      break;
    default: text = PlacementStatusText(id, r); break;
  }
  c->SetMessageText(text);
  // The placement texts also bring the Location tool bar's numbers up to date.
  if ((id >= kIdsTitlePositionStatus && id <= kIdsLightDirectionStatus) ||
      (id >= kIdsTexturePositionStatus && id <= kIdsTextureScaleStatus))
    RefreshLocationBar(false);
}

// Replaces a face the font list does not have. The replacement is written whether or not the
// message is shown, and neither the controls nor the renderer are updated here, so callers must do
// that.
void CTitleForgeView::CheckFontFace(bool showMessage) {
  FrameControls* c = window_.Controls();
  if (c == nullptr) return;
  const std::string face = doc_.current->face_name();
  if (c->HasFace(face)) return;
  if (showMessage) engine::AppMessageBox(kMsgFaceMissing, face);
  doc_.current->set_face_name(kReplacementFace);
}

// Loads the title, font and frame count controls from the document, overwriting what is typed
// there; that is why invalidEdit_ can be cleared at the end.
void CTitleForgeView::RefreshTitleControls() {
  FrameControls* c = window_.Controls();
  if (c == nullptr) return;
  const title::TitleRecord& r = *doc_.current;
  // The clamp keeps a count outside the valid range from reading past the character array.
  c->SetTitleText(CellsToTitleText(r.chars.data(), std::clamp(r.charCount, 0, title::kMaxTitleChars)));
  c->SelectFace(r.face_name());
  c->AnimationBar().SetEditInt(kIdFrameCountEdit, doc_.settings.frameCount);
  invalidEdit_ = false;
}

// Commits the title edit in two steps, text to code page bytes and bytes to cells. A single
// refused character rejects the whole text.
void CTitleForgeView::OnTitleEditDone() {
  FrameControls* c = window_.Controls();
  if (!renderer_ || !active() || c == nullptr) return;
  const TitleBytes bytes = TitleTextToBytes(c->TitleText());
  if (!bytes.refused.empty()) {
    // The title keeps its text, and the edit shows it again before the box takes the focus: the commit
    // that focus loss runs then finds nothing to refuse, and one refusal shows one box.
    RefreshTitleControls();
    engine::AppMessageBox(kMsgCharacterNotInCodePage, bytes.refused);
    return;
  }
  const TitleCells t = TitleTextToCells(bytes.bytes);
  title::TitleRecord& r = *doc_.current;
  // Equal text alone is not enough to skip the work: if the record has 10 characters but the
  // renderer built only 8, the title is built again. The counts are compared first, so std::equal
  // runs only over matching lengths.
  const bool same = t.count == r.charCount && std::equal(t.cells.begin(), t.cells.begin() + t.count, r.chars.begin()) &&
                    renderer_->BuiltCharCount() == t.count;
  if (same) return;
  // Called while the old text is still in the record; the new cells go in afterwards.
  record(kGroupText);
  r.chars = t.cells;
  r.charCount = t.count;
  show_edit(title::kCharacterFields.scene);
}

void CTitleForgeView::OnFontSelected() {
  FrameControls* c = window_.Controls();
  if (!renderer_ || c == nullptr) return;
  const std::string face = c->SelectedFace();
  // An empty face means the combo has no selection; this and an unchanged face leave the record
  // and the undo history alone.
  if (face.empty() || face == doc_.current->face_name()) return;
  record(kGroupText);
  doc_.current->set_face_name(face);
  show_edit(title::kFontFields.scene);
}

void CTitleForgeView::OnStyleToggle(int command) {
  // The exclusive or flips one style bit, 1 for bold and 2 for the other command, and keeps the
  // rest: style 3 with bold becomes 2.
  apply(edit_rows::kStyle, doc_.current->style ^ (command == kCmdBold ? 1 : 2));
}

void CTitleForgeView::OnCharacterSize(int command) {
  if (active()) apply(edit_rows::kCharacterSize, next_step(edit_rows::kCharacterSize, command == kCmdLargerChars));
}

void CTitleForgeView::OnCharacterSpacing(int command) {
  if (active())
    apply(edit_rows::kCharacterSpacing, next_step(edit_rows::kCharacterSpacing, command == kCmdMoreSpacing));
}

// The comparison is strict: with a minimum of 1, a shown value of 3 passes and 2 does not.
bool CTitleForgeView::CanStepDown(const EditRow& row) const { return row.field.shown(*doc_.current, 0) - 1 > row.min; }

// Works in the units the control shows, not the stored ones. A step down stops at row.min, so with
// a minimum of 1 a shown 1 stays 1; a step up has no limit here.
std::int32_t CTitleForgeView::next_step(const EditRow& row, bool up) const {
  const std::int32_t k = row.field.shown(*doc_.current, 0);
  return up ? k + 1 : std::max(k - 1, row.min);
}

void CTitleForgeView::OnTextureFilter() {
  // apply receives the complete flag word with only the filter bit flipped, so the other render
  // flags keep their values.
  apply(edit_rows::kTextureFilter, static_cast<std::int32_t>(doc_.current->renderFlags ^ title::kRenderLinearFilter));
}

// The state logic sits in each command's table row; a command without a row gets a fixed state.
CommandState CTitleForgeView::UpdateCommand(int command) const {
  const ViewCommandRow* row = FindViewCommand(command);
  return row != nullptr ? row->update(*this) : CommandState{true, false};
}

// Enter commits the focused edit through its own handler. Ids not listed here are taken as edits
// of an attribute page, so a new tool bar edit needs its own case.
void CTitleForgeView::OnEnter(int focusedEditId) {
  switch (focusedEditId) {
    case kIdTitleEdit: OnTitleEditDone(); break;
    case kIdFrameCountEdit: OnFrameCountEdit(); break;
    case kIdLocationEditX:
    case kIdLocationEditY:
    case kIdLocationEditZ: OnLocationEdit(focusedEditId); break;
    default: OnPageEdit(focusedEditId); break;
  }
}

}  // namespace editor
