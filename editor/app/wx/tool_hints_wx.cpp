#include "editor/app/wx/tool_hints_wx.h"

#include <gtk/gtk.h>
#include <wx/frame.h>

#include "editor/app/wx/toolkit_ids_wx.h"
#include "engine/support/app_strings.h"

namespace editor::wxui {

CommandHint HintOf(int commandId) {
  const std::string text = engine::LoadAppString(static_cast<std::uint32_t>(commandId));
  const std::size_t cut = text.find('\n');
  if (cut == std::string::npos) return {text, text};
  return {text.substr(0, cut), text.substr(cut + 1)};
}

namespace {

// The tip of the button under the pointer, anchored at that button. The bar is one widget to the toolkit,
// which otherwise keeps a shown tip where it first appeared while the pointer moves on to other buttons.
gboolean query_tool_tip(GtkWidget*, gint x, gint y, gboolean keyboard, GtkTooltip* tooltip, gpointer data) {
  auto* bar = static_cast<wxAuiToolBar*>(data);
  wxAuiToolBarItem* item = keyboard ? nullptr : bar->FindToolByPosition(x, y);
  if (item == nullptr || item->GetWindow() != nullptr || item->GetShortHelp().empty()) return FALSE;
  const wxRect r = bar->GetToolRect(item->GetId());
  const GdkRectangle area{r.x, r.y, r.width, r.height};
  gtk_tooltip_set_text(tooltip, item->GetShortHelp().utf8_str());
  gtk_tooltip_set_tip_area(tooltip, &area);
  return TRUE;
}

}  // namespace

void BindHints(wxAuiToolBar* bar, engine::ProgressStatusBar& status) {
  g_signal_connect(bar->GetConnectWidget(), "query-tooltip", G_CALLBACK(query_tool_tip), bar);
  bar->Bind(wxEVT_MOTION, [bar, &status](wxMouseEvent& e) {
    e.Skip();
    wxAuiToolBarItem* item = bar->FindToolByPosition(e.GetX(), e.GetY());
    if (item != nullptr && item->GetWindow() == nullptr && !item->GetLongHelp().empty())
      status.SetMessageText(item->GetLongHelp().utf8_string());
    else status.SetMessageTextId(engine::kIdsIdlePrompt);
  });
  bar->Bind(wxEVT_LEAVE_WINDOW, [&status](wxMouseEvent& e) {
    e.Skip();
    status.SetMessageTextId(engine::kIdsIdlePrompt);
  });
}

}  // namespace editor::wxui
