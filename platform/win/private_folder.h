// Folders that hold a user's settings, locks and bus sockets must be that user's own: owned by them and
// writable by nobody else. Anything else could let another local user plant or swap what is read there,
// so such a folder is refused, and the refusal is said, never silently worked around.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::win {

// Why `dir` cannot serve as a private folder ("what" names it in the text), or empty when it is a folder
// (not a link) of this user that no one else can write into (its group may, when that group is the
// user's own private one). A missing folder is no problem.
std::string private_folder_problem(const std::filesystem::path& dir, std::string_view what);
// Creates `dir` with mode 0700 when it is missing, then checks it as above.
std::string make_private_folder(const std::filesystem::path& dir, std::string_view what);
// Says the refusal on standard error, once per text and process.
void report_refused_folder(const std::string& problem);

}  // namespace platform::win
