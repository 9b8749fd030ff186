/*
 * Picks the web button's target and starts xdg-open on it, reducing the launch result to what the
 * box reports. Only the web address has to pass is_web_address; a local page is returned as soon
 * as it exists.
 */
#include "shell/about/core/web_target.h"

#include <strings.h>

#include <cstring>

#include "shell/shellcfg/core/program_launch.h"

namespace about {

bool is_web_address(const std::string& s) {
  auto starts = [&](const char* p) {
    return s.size() > std::strlen(p) && strncasecmp(s.c_str(), p, std::strlen(p)) == 0;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // Nothing an opener could read as an option or a second argument.
  for (char c : s)
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') return false;
  return true;
}

std::optional<std::string> web_target(const std::string& program_dir, const std::string& local_page,
                                      const std::string& web_address,
                                      const std::function<bool(const std::string&)>& file_exists) {
  std::string local = program_dir;
  if (!local.empty() && local.back() != '/') local += '/';
  for (char c : local_page) local += c == '\\' ? '/' : c;
  // With no program folder the path would be relative to the working directory, so the local page
  // is not tried.
  if (!program_dir.empty() && file_exists(local)) return local;
  if (!is_web_address(web_address)) return std::nullopt;
  return web_address;
}

WebOpen open_web_page(const std::string& target) {
  switch (shellcfg::spawn_detached({"xdg-open", target}, {}, true)) {
    case shellcfg::LaunchResult::Started: return WebOpen::Opened;
    case shellcfg::LaunchResult::NoFile: return WebOpen::NoBrowser;
    default: return WebOpen::Failed;
  }
}

}  // namespace about
