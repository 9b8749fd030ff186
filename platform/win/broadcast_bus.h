// Broadcast messages between the processes of one user, standing in for a registered window message sent
// to every top-level window with a path in a global atom. Each receiving process listens on a
// Unix-domain socket in a per-user 0700 folder; a broadcast connects to every other listener, hands over
// (message name, path, value) and waits until each has answered, as the synchronous broadcast does.
// Peers are told apart by process id (from the socket's credentials), never by anything they claim.
//
//   BroadcastReceiver rx;                                  // starts listening
//   broadcast_message("Treasure Window File Update", path, 1);
//   rx.dispatch(timeout_ms, [](const BroadcastMessage& m) { ... });   // on the receiver's own thread
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform::win {

struct BroadcastMessage {
  std::string name;        // the registered message's name
  std::string path;        // the text of the global atom
  std::int64_t value = 0;  // lParam
  pid_t sender = 0;        // from the connection's credentials
};

// The folder of the listeners' sockets; empty when it cannot be made safely.
std::filesystem::path broadcast_directory();

class BroadcastReceiver {
 public:
  BroadcastReceiver();
  ~BroadcastReceiver();
  BroadcastReceiver(const BroadcastReceiver&) = delete;
  BroadcastReceiver& operator=(const BroadcastReceiver&) = delete;

  bool listening() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Handles the messages that arrive within timeout_ms (0: only those waiting), each answered after the
  // handler returns; a peer that connects and stays silent never holds it up. Gives the number handled.
  int dispatch(int timeout_ms, const std::function<void(const BroadcastMessage&)>& handler);

 private:
  // An accepted connection whose message has not all arrived yet.
  struct Pending {
    int fd;
    pid_t sender;
    std::vector<std::uint8_t> bytes;
    std::chrono::steady_clock::time_point since;
  };

  int fd_ = -1;
  std::filesystem::path path_;
  std::vector<Pending> pending_;
};

// Sends to every other listening process of this user and returns when all have answered or `timeout_ms`
// has passed, whichever comes first (one deadline for all peers; connecting never blocks). A peer found
// stopped (by a signal, or at a debugger's stop) is handed the message without being waited for, and so is
// one that let a deadline pass; later messages are handed to it the same way until one of its answers
// comes. Gives the number of peers that answered.
int broadcast_message(const std::string& name, const std::string& path, std::int64_t value, int timeout_ms = 5000);
// Called while a broadcast waits for answers, as a sender of a synchronous broadcast still handles what is
// sent to it: two processes that announce to each other at once both get their answers. Not called again
// from inside itself.
void set_broadcast_wait_hook(std::function<void()> hook);

}  // namespace platform::win
