// Files and folders named after the process that made them ("<prefix><pid>.<tag>"), so that what a killed
// process left behind can be told from what a live one is using, and removed by the next process.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::core {

// "<prefix><this process's pid>."; the caller appends a tag of 6 to 16 letters and digits.
std::string leftover_name_prefix(const std::string& prefix);
// Removes the entries of `dir` named "<prefix><pid>.<tag>" whose process is gone and which belong to this
// user: regular files, or (with `folders`) folders and everything in them. Links are never followed.
void remove_leftovers(const std::filesystem::path& dir, const std::string& prefix, bool folders = false);
// The same for the regular files of `dir` named "<lead><anything><marker><pid>.<tag>": one pass over the
// folder for the leftovers of every prefix of that shape.
void remove_marked_leftovers(const std::filesystem::path& dir, std::string_view lead, std::string_view marker);

// A private folder (mode 0700) in the temporary folder, removed with everything in it when destroyed,
// and on the next run when the process is killed first.
class ScopedTempFolder {
 public:
  explicit ScopedTempFolder(const std::string& prefix);
  ~ScopedTempFolder();
  ScopedTempFolder(const ScopedTempFolder&) = delete;
  ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;
  // Empty when the folder could not be made.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::core
