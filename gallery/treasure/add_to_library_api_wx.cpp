// The exported functions that hand a host's items to a gallery through the add-to-library dialog.
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "gallery/galwin.h"
#include "gallery/store/gallery_locks.h"
#include "gallery/treasure/treasure_api.h"
#include "gallery/treasure/add_to_library_dialog_wx.h"
#include "gallery/treasure/treasure_frame_wx.h"

using namespace treasure;

namespace {

// Boxes belong to the treasure window when there is one; otherwise a stand-alone object shows them
// without a parent.
UiServices& ui() {
  if (TreasureFrame* tw = treasure_window()) return *tw;
  return standalone_ui();
}

// `several` becomes the broadcast argument, which selects the kind of save and the order of
// description and prefix cutting. The handle's current gallery is switched only after OK, and only
// for a handle other than 0.
int add_items(DWORD handle, CKGallery* gallery, CKFolder* folder, std::vector<CKItem*> items, const char* path,
              int make_current, const char* caption, bool several) {
  WxAddToLibraryRunner runner(treasure_window());
  const int answer =
      AddItemsThroughDialog(gallery, folder, std::move(items), path, make_current != 0, caption, runner, ui(), several,
                            [](const std::string& file) { return MakeFileItemDescription(file); });
  if (answer == 1 && make_current && handle != 0) SetCurrentGallery(handle, nullptr);
  return answer;
}

}  // namespace

int AddItemToTW(DWORD handle, CKFolder* folder, CKItem* item, const char* path, int makeCurrent, const char* caption) {
  CKGallery* gallery = GalleryFromHandle(handle);
  // With an unknown handle the items are neither added nor deleted, so they remain the caller's.
  // Past this point they are taken over.
  if (gallery == nullptr) return -1;
  return add_items(handle, gallery, folder, {item}, path, makeCurrent, caption, false);
}

int AddItemToTW(DWORD handle, CKFolder* folder, CKItem** items, int count, const char* path, int makeCurrent,
                const char* caption) {
  CKGallery* gallery = GalleryFromHandle(handle);
  if (gallery == nullptr) return -1;
  // A null array or a count of 0 or less gives an empty range: with count -3 both ends are
  // `items`.
  std::vector<CKItem*> list(items, items + (items != nullptr && count > 0 ? count : 0));
  return add_items(handle, gallery, folder, std::move(list), path, makeCurrent, caption, true);
}

// Works on a private gallery object for the library file, opened or created here and gone on
// return. The items are taken over in every outcome: if the library cannot be opened or created
// they are deleted and the answer is 0.
int AddItemsToLibrary(CKItem** items, int count, const char* path) {
  std::vector<CKItem*> list(items, items + (items != nullptr && count > 0 ? count : 0));
  CreateGalleryDoc();
  const std::string library = GetLibraryPath();
  gallery::BroadcastLibraryWillUpdate(library);
  auto g = std::make_unique<CKGallery>();
  // Its own object of the file: when it goes, it writes nothing. Marked only then, since a folder marked so
  // writes nothing at all, and the dialog saves what the user added and the folders made on the way.
  struct WritesNothingWhenGone {
    // Refers to the pointer variable, not the object, because `g` may be replaced further down and
    // the final gallery is the one to mark.
    std::unique_ptr<CKGallery>& g;
    // Locals are destroyed in reverse order, so this runs while the gallery still exists, and
    // after the dialog's saves.
    ~WritesNothingWhenGone() { g->SetDeleteFlag(); }
  } gone{g};
  bool ok = false;
  if (gallery::file_is_read_only_or_missing(library)) {
    std::error_code ec;
    // The error code is not examined: if the directory is missing, creating the file fails and
    // `ok` stays false.
    std::filesystem::create_directories(std::filesystem::path(library).parent_path(), ec);
    struct stat st {};
    // Only a missing library is created: a read-only one is the user's and stays as it is.
    if (::stat(library.c_str(), &st) != 0) {
      // The first character of the folder name is dropped, so the name must not be empty, or
      // substr throws.
      g = std::make_unique<CKGallery>(GetLibraryFolderName().substr(1), kTrustLibraryRoot, 0xFFFFFFFF, 0);
      ok = g->CreateFileA(library.c_str()) == 1;
      if (ok) {
        g->SetStorageNumber(g->GetNewFolderStorageNumber());
        g->GetFolderStorageCompound();
      }
    }
  } else {
    ok = g->OpenFile(library.c_str(), 0) == 1;
  }
  if (!ok) {
    for (CKItem* item : list) delete item;
    return 0;
  }
  WxAddToLibraryRunner runner(treasure_window());
  // No source folder is passed, so deleting folders is limited by their trust flags alone.
  return AddItemsThroughDialog(g.get(), nullptr, std::move(list), path, false, nullptr, runner, ui(), true,
                               [](const std::string& file) { return MakeFileItemDescription(file); });
}

// Only asks for a folder: the item is not added anywhere and stays the caller's, but on OK it
// takes the typed name and annotation. `out` is empty unless the answer is 1. Handle 0 loads the
// library for the duration of the call.
int GetTargetPath(DWORD handle, CKItem* item, const char* path, std::string& out) {
  out.clear();
  DWORD gallery_handle = handle != 0 ? handle : LoadLibraryGallery();
  CKGallery* gallery = GalleryFromHandle(gallery_handle);
  if (gallery == nullptr || item == nullptr) return 0;
  if (path != nullptr) gallery->SetCurrentFolderByPath(path);
  int answer = 0;
  {
    // The runner comes first because the model keeps a reference to its tree. The block ends both
    // before the library is released, since they point into its folders, and the path is built
    // inside it for the same reason.
    WxAddToLibraryRunner runner(treasure_window());
    AddToLibraryModel model(gallery, {item}, nullptr, runner.tree(), ui());
    if (runner.run(model, "") == 1 && model.chosen() != nullptr) {
      item->GetItemName() = model.name;
      item->GetAnnotation() = model.annotation;
      out = GenerateFolderPath2(model.chosen());
      answer = 1;
    }
  }
  if (handle == 0) ReleaseLibraryGallery(gallery_handle);
  return answer;
}

// An empty result covers both Cancel and failure; call the other form to tell success by its
// answer.
std::string GetTargetPath(DWORD handle, CKItem* item, const char* path) {
  std::string out;
  GetTargetPath(handle, item, path, out);
  return out;
}
