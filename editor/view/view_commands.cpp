/*
 * Defines the title view's commands as one constant table, where a row joins an id to a handler, a
 * state query and the texts and picture that present it. RunViewCommand looks a row up through
 * FindViewCommand and calls its handler. It does not ask the row's state query first, so a caller
 * that wants a disabled command left alone has to check update itself. The queries keep nothing
 * between calls: they read the view, its document and the application each time they are asked.
 */
#include "editor/view/view_commands.h"

#include <algorithm>

#include "editor/document/undo_commands.h"
#include "editor/view/edit_rows.h"
#include "editor/view/icon_drawing.h"

namespace editor {
namespace {

using V = CTitleForgeView;

// These shorthands serve the table alone and are undefined right after it. INK and BLUE have to
// expand to string literals, because the rows join them to neighbouring literals to build one
// drawing.
#define SVG(body) KX_ICON_SVG(body)
#define INK KX_ICON_INK
#define BLUE KX_ICON_BLUE

// The current record is dereferenced without a check, so the Bold, Italic and Texture Filter
// queries may only run while the document has a title.
const title::TitleRecord& record(const V& v) { return *v.document().current; }
// Looks at the application's playing view, so it is true while any view plays, not just `v`.
bool playing(const V& v) { return v.app().playingView != nullptr; }
// The two values are enabled, then checked, the same order as in the rows' own queries.
CommandState always_on(const V&) { return {true, false}; }

// The lambdas capture nothing, which lets them convert to the plain function pointers of the row
// and keeps the table constexpr. Ids must be unique: the lookup stops at the first match, so a
// second row with the same id would never run. In the menu texts a tab separates the label from
// its shortcut.
constexpr ViewCommandRow kRows[] = {
    {kCmdBold, [](V& v) { v.OnStyleToggle(kCmdBold); },
     [](const V& v) {
       // Bold is bit 0 of the style and Italic bit 1, so a style of 3 shows both as checked and a
       // style of 2 only Italic.
       return CommandState{true, (record(v).style & 1) != 0};
     },
     true, "&Bold", "Make the title bold\nBold (toggle)",
     SVG("<path fill='#303030' d='M3.5 1.5h5.2c2.5 0 3.8 1.2 3.8 3.1 0 1.3-.7 2.2-1.8 2.7 1.5.4 2.4 "
         "1.5 2.4 3 0 2.3-1.6 4.2-4.6 4.2h-5zm3.2 2.5v3h1.6c1 0 1.5-.6 1.5-1.5S9.3 4 8.3 4zm0 "
         "5.3v3.4h1.9c1.1 0 1.7-.7 1.7-1.7s-.6-1.7-1.7-1.7z'/>")},
    {kCmdItalic, [](V& v) { v.OnStyleToggle(kCmdItalic); },
     [](const V& v) {
       return CommandState{true, (record(v).style & 2) != 0};
     },
     true, "&Italic", "Make the title italic\nItalic (toggle)",
     SVG("<path " INK " stroke-width='1.6' d='M7 2h6M3 14h6M10 2L6 14'/>")},
    {kCmdLargerChars, [](V& v) { v.OnCharacterSize(kCmdLargerChars); }, always_on, false, "&Larger Characters",
     "Make the characters larger\nLarger Characters",
     SVG("<path " INK " stroke-width='1.7' d='M1.5 14.5L6 2l4.5 12.5M3.2 10h5.6'/>"
         "<path " BLUE " stroke-width='1.7' d='M12.5 2.5v6M9.5 5.5h6'/>")},
    {kCmdSmallerChars, [](V& v) { v.OnCharacterSize(kCmdSmallerChars); },
     [](const V& v) {
       // Stepping down has a lower end, so the view is asked whether a step remains; the Larger
       // row has no such test and stays enabled.
       return CommandState{v.CanStepDown(edit_rows::kCharacterSize), false};
     },
     false, "&Smaller Characters", "Make the characters smaller\nSmaller Characters",
     SVG("<path " INK " stroke-width='1.5' d='M2.5 14.5l3.5-9 3.5 9M3.8 11.5h4.4'/>"
         "<path " BLUE " stroke-width='1.7' d='M10 4h5.5'/>")},
    {kCmdMoreSpacing, [](V& v) { v.OnCharacterSpacing(kCmdMoreSpacing); }, always_on, false, "&More Spacing",
     "Put more space between the characters\nMore Spacing",
     SVG("<path " INK " stroke-width='1.6' d='M1.5 2v12M14.5 2v12'/>"
         "<path " BLUE " stroke-width='1.5' d='M4 8h8M6 6L4 8l2 2M10 6l2 2-2 2'/>")},
    {kCmdLessSpacing, [](V& v) { v.OnCharacterSpacing(kCmdLessSpacing); },
     [](const V& v) {
       return CommandState{v.CanStepDown(edit_rows::kCharacterSpacing), false};
     },
     false, "L&ess Spacing", "Put less space between the characters\nLess Spacing",
     SVG("<path " INK " stroke-width='1.6' d='M1.5 2v12M14.5 2v12'/>"
         "<path " BLUE " stroke-width='1.5' d='M3.5 8H7M12.5 8H9M5 6l2 2-2 2M11 6L9 8l2 2'/>")},
    {kCmdTextureFilter, [](V& v) { v.OnTextureFilter(); },
     [](const V& v) {
       return CommandState{true, (record(v).renderFlags & title::kRenderLinearFilter) != 0};
     },
     true, "&Texture Filter", "Smooth the texture image (toggle)\nTexture Filter (toggle)", nullptr},
    {kCmdOutputPreview, [](V& v) { v.OnOutputPreview(); },
     [](const V& v) {
       return CommandState{v.CanOutputPreview(), false};
     },
     false, "Output &Preview\tF8", "Render the title once at the output quality\nOutput Preview",
     SVG("<rect x='1.5' y='2.5' width='13' height='9' rx='1' " INK "/>"
         "<path " INK " d='M5.5 14.5h5M8 11.5v3'/>"
         "<path fill='#e0a800' d='M8 4l.9 2.1L11 7l-2.1.9L8 10l-.9-2.1L5 7l2.1-.9z'/>")},
    {kCmdResizeToBackground, [](V& v) { v.OnResizeToBackground(); },
     [](const V& v) {
       return CommandState{v.CanResizeToBackground(), false};
     },
     false, "Resize Window to &Background Image",
     "Resize the window to the background image's dimensions\nResize Window to Background Image Size",
     SVG("<rect x='3.5' y='3.5' width='9' height='9' " INK "/><path fill='#7ab0f0' d='M4 12l3-4 2 2 1.5-1.5L12 "
         "12z'/><path " BLUE " d='M1 4V1h3M15 12v3h-3'/>")},
    {kFrameworkUndo, [](V& v) { v.OnUndo(); },
     [](const V& v) {
       // Undo and Redo depend on the document's history, not on the view.
       return CommandState{CanUndo(v.document()), false};
     },
     false, "&Undo\tCtrl+Z", "Undo the last action\nUndo", nullptr},
    {kFrameworkRedo, [](V& v) { v.OnRedo(); },
     [](const V& v) {
       return CommandState{CanRedo(v.document()), false};
     },
     false, "&Redo\tCtrl+R", "Redo the previously undone action\nRedo", nullptr},
    {kCmdFirstFrame, [](V& v) { v.OnGoToKeyFrame(0); },
     [](const V& v) {
       // Key frame 0 is the start and 1 the end, so at most one of the two frame commands is
       // checked. While an animation plays neither is, though both stay enabled.
       return CommandState{true, v.document().settings.currentKeyFrame == 0 && !playing(v)};
     },
     true, "&First Frame", "Move the active title to the position where you want the animation to begin\nFirst Frame",
     SVG("<path " INK " stroke-width='1.8' d='M3 2.5v11'/><path fill='#303030' d='M13.5 2.5v11L5 8z'/>")},
    {kCmdLastFrame, [](V& v) { v.OnGoToKeyFrame(1); },
     [](const V& v) {
       return CommandState{true, v.document().settings.currentKeyFrame == 1 && !playing(v)};
     },
     true, "&Last Frame", "Move the active title to the position where the animation ends\nLast Frame",
     SVG("<path " INK " stroke-width='1.8' d='M13 2.5v11'/><path fill='#303030' d='M2.5 2.5v11L11 8z'/>")},
    {kCmdPingMode, [](V& v) { v.OnPingMode(); },
     [](const V& v) {
       // Only the value 1 counts as on; any other value shows the item unchecked.
       return CommandState{true, v.document().settings.bounce == 1};
     },
     true, "P&ing Mode", "Play the animation forward and then backward (toggle)\nPing Mode On/Off",
     SVG("<path " BLUE " stroke-width='1.5' d='M2 5.5h11M10.5 3l2.5 2.5L10.5 8M14 10.5H3"
         "M5.5 8L3 10.5 5.5 13'/>")},
    {kCmdPlay, [](V& v) { v.OnPlay(); },
     [](const V& v) {
       const CTitleForgeDoc& d = v.document();
       // Play needs an end position: a last-frame record of the full record size that is not
       // marked as unset. A recordSize of 0, for example, keeps it disabled. It stays enabled and
       // is checked during playback.
       return CommandState{d.lastFrame.recordSize == title::kTitleRecordSize && d.settings.lastFrameUnset == 0,
                           playing(v)};
     },
     true, "&Play", "Play animation\nPlay", SVG("<path fill='#1b8f2e' d='M4 2l10 6-10 6z'/>")},
    {kCmdStop, [](V& v) { v.OnStop(); },
     [](const V& v) {
       return CommandState{playing(v), false};
     },
     false, "&Stop\tEsc", "Stop animation\nStop",
     SVG("<rect x='3' y='3' width='10' height='10' rx='1' fill='#c0261b'/>")},
};

#undef SVG
#undef INK
#undef BLUE

}  // namespace

// The span refers to static storage, so callers may keep it and the row pointers for the life of
// the program.
std::span<const ViewCommandRow> ViewCommandRows() { return kRows; }

const ViewCommandRow* FindViewCommand(int id) {
  const auto* row =
      std::find_if(std::begin(kRows), std::end(kRows), [id](const ViewCommandRow& r) { return r.id == id; });
  return row != std::end(kRows) ? row : nullptr;
}

bool RunViewCommand(CTitleForgeView& view, int id) {
  const ViewCommandRow* row = FindViewCommand(id);
  // An unknown id returns before anything runs. The true below only says that a row was found,
  // since handlers report no result.
  if (row == nullptr) return false;
  row->run(view);
  return true;
}

}  // namespace editor
