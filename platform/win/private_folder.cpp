/*
 * Decides whether a folder belongs to the user alone, creates it when missing, and reports
 * refusals. Problems travel as text, and an empty string means the folder can be used.
 * make_private_folder creates first and then runs the same check on whatever is there, so an
 * existing folder gets no easier treatment than a new one. Reporting is a separate step for the
 * caller, with a set of texts already said, shared under a mutex.
 */
#include "platform/win/private_folder.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace platform::win {
namespace {

// A user's own group (the private group many systems give each user): its only member is the user, so
// a folder its group may write into is still the user's alone.
bool group_is_only_the_user(gid_t gid) {
  if (gid != ::getgid()) return false;
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer(16384);
  // A failed lookup, also one whose entry does not fit the buffer, counts as a shared group, so
  // the folder is refused.
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
  return found->gr_mem == nullptr || found->gr_mem[0] == nullptr;
}

}  // namespace

std::string private_folder_problem(const std::filesystem::path& dir, std::string_view what) {
  struct stat st {};
  // lstat does not follow a final link, so a link to a folder fails the S_ISDIR test below.
  if (::lstat(dir.c_str(), &st) != 0)
    return errno == ENOENT ? std::string() : std::string(what) + " " + dir.string() + " cannot be read";
  const std::string head = "refusing " + std::string(what) + " " + dir.string() + ": ";
  if (!S_ISDIR(st.st_mode)) return head + "it is not a folder";
  if (st.st_uid != ::getuid()) return head + "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  if ((st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && !group_is_only_the_user(st.st_gid)))
    return head + "others can write into it";
  return {};
}

std::string make_private_folder(const std::filesystem::path& dir, std::string_view what) {
  // EEXIST is no failure here: another process may have made the folder first, and the check below
  // judges what exists.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return "cannot create " + std::string(what) + " " + dir.string();
  return private_folder_problem(dir, what);
}

void report_refused_folder(const std::string& problem) {
  static std::mutex guard;
  static std::set<std::string> said;
  std::lock_guard<std::mutex> lock(guard);
  // insert gives false in `second` for a text already in the set, which keeps repeated calls
  // quiet.
  if (problem.empty() || !said.insert(problem).second) return;
  std::fprintf(stderr, "kestrix: %s\n", problem.c_str());
}

}  // namespace platform::win
