// One galhost session: the gallery it works on and the commands that drive libgalwin.so through its
// exported classes and plain functions. Every command writes its result as lines on `out`:
//   gallery <handle> | item <number> | folder ... / item ... (list) | current <path> | ok | error <text>
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace galhost {

class Session {
 public:
  explicit Session(std::ostream& out);
  // Releases the library galleries it loaded (they are not the document's), which saves them.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // Runs one command; false when it failed (an "error" line was written).
  bool run(const std::vector<std::string>& words);
  bool quit_requested() const { return quit_; }

 private:
  bool run_command(const std::vector<std::string>& words);
  bool fail(const std::string& text);
  std::uint32_t handle_ = 0;
  std::vector<std::uint32_t> libraries_;
  std::ostream& out_;
  bool quit_ = false;
  bool holding_ = false;
};

// The usage text of the command language.
const char* command_help();

}  // namespace galhost
