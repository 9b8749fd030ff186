/*
 * Small path helpers that work on the text alone, except the free space query, which asks the file
 * system.
 */
#include <sys/statvfs.h>

#include <filesystem>
#include <system_error>

#include "platform/win/k32comm/k32comm.h"

void kfdSplitPathname(std::string_view path, std::string* file_name, std::string* directory) {
  std::size_t cut = path.find_last_of("/\\");
  // For "a\b/c.txt" the cut is 3, so the name starts at 4: "c.txt" and "a\b/". Without a separator
  // the whole path is the name.
  std::size_t name_at = cut == std::string_view::npos ? 0 : cut + 1;
  if (file_name != nullptr) *file_name = std::string(path.substr(name_at));
  if (directory != nullptr) *directory = std::string(path.substr(0, name_at));
}

void kfdAddSlash(std::string& path) {
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path.push_back('/');
}

void kfdRemoveBlanks(std::string& text) {
  std::size_t out = 0;
  // The write index never passes the character being read, so overwriting in place is sound.
  for (char c : text)
    if (c != ' ' && c != '\t') text[out++] = c;
  text.resize(out);
}

std::uint64_t kfdGetDiskFreeSpace(std::string_view path) {
  std::filesystem::path p = path.empty() ? std::filesystem::path(".") : std::filesystem::path(std::string(path));
  std::error_code ec;
  // The file to be written usually does not exist yet: ask about the nearest folder that does.
  while (!p.empty() && !std::filesystem::exists(p, ec)) {
    std::filesystem::path parent = p.parent_path();
    // A root is its own parent; without this the loop would not end.
    if (parent == p) break;
    // A relative path runs out of parents and falls back to the current folder.
    p = parent.empty() ? std::filesystem::path(".") : parent;
  }
  struct statvfs st {};
  if (::statvfs(p.c_str(), &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}
