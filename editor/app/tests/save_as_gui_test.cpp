// The Save As command's file chooser, read as the user sees it: its filter names the title files once.
#include "editor/app/tests/gui_harness.h"

#include <gtk/gtk.h>
#include <wx/timer.h>

namespace editor::wxui {
namespace {

using namespace gui;

// Reads the visible chooser's filter names, then cancels it.
class ChooserReader : public wxTimer {
 public:
  ChooserReader() { Start(20); }
  std::vector<std::string> filters;
  bool done = false;

  void Notify() override {
    GtkWidget* chooser = gui::visible_file_chooser();
    if (chooser == nullptr) return;
    GSList* list = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
    for (GSList* f = list; f != nullptr; f = f->next)
      filters.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    g_slist_free(list);
    done = true;
    Stop();
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  }
};

TEST(SaveAsGui, TheChoosersFilterNamesTheTitleFilesOnce) {
  ASSERT_NE(current_view(), nullptr);
  ChooserReader reader;
  bool finished = false;
  wxTheApp->CallAfter([&finished] {
    send_command(57604);
    finished = true;
  });
  for (int waited = 0; !finished && waited < 20000; waited += 50) pump(50);
  ASSERT_TRUE(reader.done);
  ASSERT_FALSE(reader.filters.empty());
  EXPECT_EQ(reader.filters[0], "ZINNIA 3D Files (*.z3d)");
  EXPECT_TRUE(boxes().texts.empty());
}

}  // namespace
}  // namespace editor::wxui
