#include "gallery/treasure/host_calls.h"

#include "gallery/galwin.h"
#include "gallery/store/ck_folder.h"
#include "gallery/store/gallery_strings.h"

#include <algorithm>
#include "gallery/treasure/treasure_strings.h"
#include "gallery/treasure/ui_services.h"
#include "platform/win/k32comm/k32comm.h"

namespace treasure {

namespace {
constexpr std::size_t kMaxPath = 260;
}  // namespace

int CallHost(DWORD code, std::uintptr_t param, std::intptr_t p1, void* p2) {
  TwGlobalProc proc = gallery::global_proc();
  return proc != nullptr ? proc(code, param, p1, p2) : 0;
}

bool ImportDroppedFile(const std::string& file, const std::string& folder_path) {
  if (gallery::global_proc() == nullptr || folder_path.empty()) return false;
  return CallHost(kTwFileDropped, reinterpret_cast<std::uintptr_t>(file.c_str()),
                  reinterpret_cast<std::intptr_t>(folder_path.c_str())) != 0;
}

int ImportDroppedFiles(const std::vector<std::string>& files, CKFolder* folder, UiServices& ui) {
  if (folder == nullptr) return 0;
  const std::string folder_path = GenerateFolderPath2(folder);
  int accepted = 0;
  std::vector<std::string> refusals;
  for (std::string name : files) {
    if (name.size() > kMaxPath) name.resize(kMaxPath);
    // What the host's import left in the error record (a save that failed says why) goes under the text.
    c32ResetDLLErrInfo();
    if (ImportDroppedFile(name, folder_path)) {
      ++accepted;
      continue;
    }
    std::string text = format_message(text::kCannotAccept, name);
    if (auto record = c32GetDLLErrInfo(); record && record->has_text && !record->text.empty())
      text += "\n" + record->text;
    // A gallery's root has no folder path for the host: the refusal says where files go.
    if (folder_path.empty()) text += std::string("\n") + text::kFilesGoIntoFolders;
    refusals.push_back(std::move(text));
  }
  // After the drop has been answered: the other program is not kept in its drag while a box waits, and
  // the box takes the focus from it.
  if (!refusals.empty())
    ui.after_event([&ui, refusals] {
      for (const std::string& text : refusals) BracketedBox(ui, text, BoxKind::Ok);
    });
  return accepted;
}

}  // namespace treasure

// The host's folder-path query answers through it, so it lives with the window.
int GenerateFolderPath(CKFolder* folder, char* out) {
  const std::string library = gallery::gallery_string(gallery::kStrLibraryName);
  if (folder == nullptr || out == nullptr || library.empty() || folder->GetFileRoot()->GetFolderName() != library)
    return 0;
  std::string path;
  for (CKFolder* f = folder; f != nullptr; f = f->GetParent()) path = "\\" + f->GetFolderName() + path;
  // Cut at a character boundary: the texts are UTF-8 here.
  std::size_t n = std::min<std::size_t>(path.size(), 255);
  while (n > 0 && n < path.size() && (static_cast<unsigned char>(path[n]) & 0xC0) == 0x80) --n;
  path.copy(out, n);
  out[n] = '\0';
  return 1;
}
