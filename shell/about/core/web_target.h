// The web-page button: which page it opens (the page beside the main program when present, else the web
// address), which addresses may be opened at all, and the opener's argument vector (never a shell).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace about {

// "upgrade\index.htm" beside the program (separators turned into "/") when that file exists, else the
// web address; nullopt when the address is neither http:// nor https://.
std::optional<std::string> web_target(const std::string& program_dir, const std::string& local_page,
                                      const std::string& web_address,
                                      const std::function<bool(const std::string&)>& file_exists);

bool is_web_address(const std::string& s);

// How a failed open is reported: 50002 when no opener could be found (no browser), else 50001.
enum class WebOpen { Opened, NoBrowser, Failed };
WebOpen open_web_page(const std::string& target);

}  // namespace about
