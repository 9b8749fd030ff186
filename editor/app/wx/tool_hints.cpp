/*
 * Splits a command's string into its two hint texts and shows a tool's long help in the main
 * frame's message line while the pointer is over it.
 */
#include "editor/app/wx/tool_hints.h"

#include <wx/frame.h>

#include "editor/app/wx/title_forge_app.h"
#include "editor/app/wx/main_frame.h"
#include "editor/app/wx/wx_ids.h"
#include "engine/support/app_strings.h"

namespace editor::wxui {

CommandHint HintOf(int commandId) {
  const std::string text = engine::LoadAppString(static_cast<std::uint32_t>(commandId));
  const std::size_t cut = text.find('\n');
  // A string without a line break serves as both texts. Otherwise only the first break splits, and
  // later ones stay in the second text.
  if (cut == std::string::npos) return {text, text};
  return {text.substr(0, cut), text.substr(cut + 1)};
}

void BindHints(wxAuiToolBar* bar) {
  bar->Bind(wxEVT_MOTION, [bar](wxMouseEvent& e) {
    e.Skip();
    CMainFrame* frame = TitleForgeApp::Get().mainFrame();
    if (frame == nullptr) return;
    wxAuiToolBarItem* item = bar->FindToolByPosition(e.GetX(), e.GetY());
    // Gaps, embedded controls and tools without long help bring back the idle prompt, so no old
    // hint stays.
    if (item != nullptr && item->GetWindow() == nullptr && !item->GetLongHelp().empty())
      frame->SetMessageText(item->GetLongHelp().utf8_string());
    else frame->SetMessageTextId(engine::kIdsIdlePrompt);
  });
  bar->Bind(wxEVT_LEAVE_WINDOW, [](wxMouseEvent& e) {
    e.Skip();
    if (CMainFrame* frame = TitleForgeApp::Get().mainFrame()) frame->SetMessageTextId(engine::kIdsIdlePrompt);
  });
}

}  // namespace editor::wxui
