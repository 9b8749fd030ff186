// A Treasure window open on the test gallery, for the GUI tests: the window in browse mode at the top
// left of the screen, the folder F selected, and lookups of tree folders, cells and tools and their screen
// points.
#pragma once

#include <gtk/gtk.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <functional>

#include <string>
#include <vector>

#include "gallery/treasure/tests/gui_session.h"
#include "gallery/treasure/tests/treasure_fixture.h"
#include "gallery/treasure/treasure_api.h"
#include "gallery/treasure/folder_tree_ctrl_wx.h"
#include "gallery/treasure/item_grid_window_wx.h"
#include "gallery/treasure/treasure_frame_wx.h"

namespace treasure::testing {

class TreasureWindowTest : public TreasureTest {
 protected:
  void TearDown() override {
    if (frame_ != nullptr) frame_->Destroy();
    pump(100);
    TreasureTest::TearDown();
  }
  // Opens the window on the gallery made so far (make_gallery first) and selects F.
  void open_window(int width = 760, int height = 480, int tree_width = 240) {
    ASSERT_EQ(CreateTW(tw_, "Galerie", 0, 0, width, height, tree_width, nullptr, 1), 1);
    frame_ = treasure_window();
    if (frame_->editor_mode()) frame_->SwitchMode();
    pump(400);
    select_folder("F");
  }
  // The first item of that name, the tree walked from the top (a folder's items before those of the
  // folders below it); or the item of `folder` when one is given.
  wxTreeItemId item_named(const std::string& name, CKFolder* folder = nullptr) {
    FolderTreeCtrl* tree = frame_->tree();
    std::vector<wxTreeItemId> todo{tree->GetRootItem()};
    while (!todo.empty()) {
      wxTreeItemId id = todo.front();
      todo.erase(todo.begin());
      if (folder != nullptr ? tree->folder_of(WxTreeControl::item_of(id)) == folder
                            : tree->GetItemText(id).ToStdString(wxConvUTF8) == name)
        return id;
      wxTreeItemIdValue cookie;
      for (wxTreeItemId c = tree->GetFirstChild(id, cookie); c.IsOk(); c = tree->GetNextChild(id, cookie))
        todo.push_back(c);
    }
    return {};
  }
  void select_folder(const std::string& name) {
    frame_->tree()->SelectItem(item_named(name));
    pump(200);
  }
  wxPoint folder_point(const std::string& name, CKFolder* folder = nullptr) {
    wxRect r;
    EXPECT_TRUE(frame_->tree()->GetBoundingRect(item_named(name, folder), r, true));
    return frame_->tree()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  }
  // A point on an item's picture (a press on its name does not drag), in screen coordinates.
  wxPoint cell_point(int index) {
    const Rect& c = frame_->item_view()->grid().layout().cell_rects.at(static_cast<std::size_t>(index));
    return frame_->item_view()->ClientToScreen(wxPoint(c.left + c.width() / 2, c.top + 12));
  }
  // A tool of the window's bar, where the toolkit shows it.
  wxPoint tool_point(int id) {
    wxToolBar* bar = frame_->GetToolBar();
    GtkWidget* toolbar = nullptr;
    std::function<void(GtkWidget*)> find = [&](GtkWidget* w) {
      if (toolbar == nullptr && GTK_IS_TOOLBAR(w)) toolbar = w;
      if (toolbar == nullptr && GTK_IS_CONTAINER(w))
        gtk_container_forall(
            GTK_CONTAINER(w), [](GtkWidget* c, gpointer f) { (*static_cast<std::function<void(GtkWidget*)>*>(f))(c); },
            &find);
    };
    find(bar->GetHandle());
    GtkToolItem* item =
        toolbar != nullptr ? gtk_toolbar_get_nth_item(GTK_TOOLBAR(toolbar), bar->GetToolPos(id)) : nullptr;
    EXPECT_NE(item, nullptr) << "tool " << id;
    if (item == nullptr) return {};
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(GTK_WIDGET(item), bar->GetHandle(), 0, 0, &x, &y);
    return bar->GetScreenPosition() + wxPoint(x + gtk_widget_get_allocated_width(GTK_WIDGET(item)) / 2,
                                              y + gtk_widget_get_allocated_height(GTK_WIDGET(item)) / 2);
  }

  wxWindow* tw_ = nullptr;
  TreasureFrame* frame_ = nullptr;
};

}  // namespace treasure::testing
