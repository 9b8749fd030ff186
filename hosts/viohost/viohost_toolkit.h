// The window toolkit for a command of viohost that opens windows: started when no toolkit runs (a test
// program runs one of its own, and the command then uses it) and ended again by whoever started it.
#pragma once

#include <string>

namespace viohost {

class CommandToolkit {
 public:
  CommandToolkit() = default;
  ~CommandToolkit();
  CommandToolkit(const CommandToolkit&) = delete;
  CommandToolkit& operator=(const CommandToolkit&) = delete;
  // False with `error` when no window can be shown (no display, or a build without the toolkit).
  bool start(std::string& error);

 private:
  bool started_ = false;
};

}  // namespace viohost
