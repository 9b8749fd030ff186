// Tool tips of the bars' buttons as a user meets them: the pointer rests on a button, coming from the
// documents or along the bar from another button whose tip was shown, and the tip shows just below that
// button, with that button's text.
#include "editor/app/tests/gui_harness.h"
#include "editor/app/tests/pointer_keys.h"

#include <optional>

#include "editor/app/wx/tool_bars_wx.h"
#include "editor/app/wx/tool_hints_wx.h"

namespace editor::wxui {
namespace {

using namespace gui;

// The toolkit's tool-tip window while one is shown: its place on the screen and its text.
struct ShownTip {
  wxRect place;
  std::string text;
};

void find_label(GtkWidget* w, std::string& text) {
  if (GTK_IS_LABEL(w)) text += gtk_label_get_text(GTK_LABEL(w));
  else if (GTK_IS_CONTAINER(w))
    gtk_container_foreach(
        GTK_CONTAINER(w), [](GtkWidget* child, gpointer out) { find_label(child, *static_cast<std::string*>(out)); },
        &text);
}

std::optional<ShownTip> shown_tip() {
  std::optional<ShownTip> tip;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w != nullptr; w = w->next) {
    GtkWindow* window = GTK_WINDOW(w->data);
    if (gtk_window_get_type_hint(window) != GDK_WINDOW_TYPE_HINT_TOOLTIP || !gtk_widget_get_mapped(GTK_WIDGET(window)))
      continue;
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x, &y);
    ShownTip t{wxRect(x, y, gtk_widget_get_allocated_width(GTK_WIDGET(window)),
                      gtk_widget_get_allocated_height(GTK_WIDGET(window))),
               ""};
    find_label(GTK_WIDGET(window), t.text);
    tip = t;
  }
  g_list_free(windows);
  return tip;
}

wxRect tool_on_screen(wxAuiToolBar* bar, int command) {
  const wxRect r = bar->GetToolRect(ToolkitCommandId(command));
  return wxRect(bar->ClientToScreen(r.GetTopLeft()), r.GetSize());
}

// Rests the pointer on the button, coming from `from` in `steps` moves (a quick hand skips what lies
// between), and waits for its tip (the toolkit shows it after a while).
std::optional<ShownTip> tip_of(const wxRect& button, wxPoint from, const std::string& text, int steps = 4) {
  const wxPoint at(button.x + button.width / 2, button.y + button.height / 2);
  for (int step = 1; step <= steps; ++step)
    move_pointer(wxPoint(from.x + (at.x - from.x) * step / steps, from.y + (at.y - from.y) * step / steps), 60);
  move_pointer(at + wxPoint(1, 0), 60);  // a hand at rest still moves a little
  std::optional<ShownTip> seen;
  for (int waited = 0; waited < 3000 && !(seen && seen->text == text); waited += 100) {
    pump(100);
    if (auto tip = shown_tip()) seen = tip;
  }
  return seen;
}

TEST(ToolTipsGui, ATipShowsAtItsButton) {
  ASSERT_NO_FATAL_FAILURE(editor_ready_for_input(wxRect(20, 20, 1200, 700)));
  CMainFrame* frame = app().mainFrame();
  const wxPoint documents = centre_of(current_view()->canvas());
  struct Case {
    wxAuiToolBar* bar;
    int command;
    int shownFirst;  // the button whose tip shows before the pointer moves on in one go; 0: from the documents
  };
  const Case cases[] = {
      {frame->standardBar(), kFrameworkNew, 0},
      {frame->standardBar(), kCmdOutputPreview, kFrameworkNew},
      {frame->standardBar(), kCmdAttributePage, kCmdOutputPreview},
      {frame->standardBar(), kFrameworkNew, kCmdAttributePage},
      {frame->animateBar(), kCmdPlay, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const wxRect button = tool_on_screen(c.bar, c.command);
    ASSERT_FALSE(button.IsEmpty());
    wxPoint from = documents;
    if (c.shownFirst != 0) {
      const wxRect first = tool_on_screen(c.bar, c.shownFirst);
      move_pointer(documents, 300);
      const wxPoint onFirst(first.x + first.width / 2, first.y + first.height / 2 + 1);
      ASSERT_TRUE(tip_of(first, onFirst, HintOf(c.shownFirst).tip).has_value());
      from = wxPoint(first.x + first.width / 2, first.y + first.height / 2);
    } else {
      move_pointer(documents, 300);
    }
    const std::optional<ShownTip> tip = tip_of(button, from, HintOf(c.command).tip, c.shownFirst != 0 ? 1 : 4);
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->text, HintOf(c.command).tip);
    // Just below the button, and beside it: no farther from it than the pointer's own size.
    constexpr int kNear = 40;
    EXPECT_GE(tip->place.y, button.GetBottom() - 2);
    EXPECT_LE(tip->place.y, button.GetBottom() + kNear);
    EXPECT_LE(tip->place.x, button.GetRight() + kNear);
    EXPECT_GE(tip->place.GetRight(), button.x - kNear);
    kx::testing::run(
        {"import", "-window", "root", kx::testing::output_path("tip-" + std::to_string(c.command) + ".png").string()});
  }
  move_pointer(documents);
}

}  // namespace
}  // namespace editor::wxui
