#include "gallery/treasure/tree_control_wx.h"

#include <gtk/gtk.h>

#include <wx/artprov.h>
#include <wx/textctrl.h>

#include "gallery/treasure/stored_text_wx.h"

namespace treasure {

namespace {

// Folder pictures: gallery root, read-only folder, folder; each followed by its selected form.
void fill_images(wxImageList& list) {
  const wxArtID ids[] = {wxART_HARDDISK,    wxART_HARDDISK, wxART_FOLDER,
                         wxART_FOLDER_OPEN, wxART_FOLDER,   wxART_FOLDER_OPEN};
  for (const wxArtID& id : ids) list.Add(wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(16, 16)));
}

class FolderData : public wxTreeItemData {
 public:
  explicit FolderData(CKFolder* f) : folder(f) {}
  CKFolder* folder;
};

}  // namespace

WxTreeControl::WxTreeControl(wxWindow* parent, wxWindowID id, long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style), images_(16, 16, true) {
  fill_images(images_);
  SetImageList(&images_);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    fit_horizontal_scroll_bar(e.GetSize().GetWidth());
  });
}

// A tree narrower than its horizontal scroll bar can be (the stored default width is 30 pixels) scrolls
// sideways without showing the bar: the toolkit cannot lay a bar out below its least length.
void WxTreeControl::fit_horizontal_scroll_bar(int width) {
  if (!GTK_IS_SCROLLED_WINDOW(GetHandle())) return;
  GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(GetHandle());
  // The bar's least length, and the corner the vertical bar takes beside it.
  int least = 0, corner = 0;
  if (GtkWidget* bar = gtk_scrolled_window_get_hscrollbar(scrolled))
    gtk_widget_get_preferred_width(bar, &least, nullptr);
  if (GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(scrolled))
    gtk_widget_get_preferred_width(bar, &corner, nullptr);
  GtkPolicyType horizontal = GTK_POLICY_AUTOMATIC, vertical = GTK_POLICY_AUTOMATIC;
  gtk_scrolled_window_get_policy(scrolled, &horizontal, &vertical);
  const bool narrow = width < least + corner;
  if (narrow == (horizontal == GTK_POLICY_EXTERNAL)) return;
  // Wide again: the bar's own policy comes back.
  if (narrow) wide_policy_ = horizontal;
  gtk_scrolled_window_set_policy(scrolled, narrow ? GTK_POLICY_EXTERNAL : static_cast<GtkPolicyType>(wide_policy_),
                                 vertical);
}

TreeItem WxTreeControl::insert(TreeItem parent, const std::string& text, int image, CKFolder* folder) {
  const wxString label = wxString::FromUTF8(text.c_str());
  wxTreeItemId id = parent == 0 ? AddRoot(label, image, image + 1, new FolderData(folder))
                                : AppendItem(id_of(parent), label, image, image + 1, new FolderData(folder));
  if (parent != 0) Expand(id_of(parent));
  return item_of(id);
}

void WxTreeControl::remove(TreeItem item) { Delete(id_of(item)); }

void WxTreeControl::select(TreeItem item) {
  if (item == 0) return;
  SelectItem(id_of(item));
  EnsureVisible(id_of(item));
}

TreeItem WxTreeControl::selected() { return item_of(GetSelection()); }

TreeItem WxTreeControl::parent_of(TreeItem item) {
  if (item == 0) return 0;
  wxTreeItemId p = GetItemParent(id_of(item));
  return p.IsOk() ? item_of(p) : 0;
}

CKFolder* WxTreeControl::folder_of(TreeItem item) {
  if (item == 0) return nullptr;
  auto* data = static_cast<FolderData*>(GetItemData(id_of(item)));
  return data != nullptr ? data->folder : nullptr;
}

void WxTreeControl::set_text(TreeItem item, const std::string& text) {
  SetItemText(id_of(item), wxString::FromUTF8(text.c_str()));
}

wxTextCtrl* WxTreeControl::EditLabel(const wxTreeItemId& item, wxClassInfo* textCtrlClass) {
  wxTextCtrl* edit = wxTreeCtrl::EditLabel(item, textCtrlClass);
  if (edit != nullptr) LimitTextEdit(*edit);
  return edit;
}

void WxTreeControl::edit_label(TreeItem item) {
  wxTreeItemId id = id_of(item);
  CallAfter([this, id] { EditLabel(id); });
}

}  // namespace treasure
