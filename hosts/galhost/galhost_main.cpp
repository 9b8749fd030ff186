// galhost: drives the gallery library (libgalwin.so) the way an outside host program does, without a
// window: one command from the command line, a script file of commands, or a serving mode that reads
// commands from standard input while it handles and reports the announcements of other processes.
//
//   galhost create Pictures pics.gal ; add "Trips\\2026" sunset thumb=sun.bmp ; list
//   galhost --script commands.txt
//   galhost --serve            (prints "notify <message> value=<v> path=<p>" for each announcement)
#include <csignal>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <iostream>
#include <string>
#include <vector>

#include "gallery/galwin.h"
#include "hosts/galhost/galhost_session.h"
#include "hosts/galhost/galhost_words.h"
#include "platform/core/regular_file.h"

namespace {

int usage() {
  std::cerr << "usage: galhost COMMAND [ARGS...] [; COMMAND ...]\n"
               "       galhost --script FILE\n"
               "       galhost --serve\n"
            << galhost::command_help();
  return 2;
}

int run_command_line(int argc, char** argv) {
  galhost::Session session(std::cout);
  std::vector<std::string> words;
  for (int i = 1; i <= argc; ++i) {
    if (i == argc || std::string(argv[i]) == ";") {
      if (!session.run(words)) return 1;
      words.clear();
    } else {
      words.emplace_back(argv[i]);
    }
  }
  return 0;
}

int run_script(const char* path) {
  std::string text;
  if (!platform::core::read_regular_file(path, text)) {
    std::cerr << "galhost: Unable to open file " << path << ": " << platform::core::open_error_text(errno) << "\n";
    return 2;
  }
  std::istringstream in(text);
  galhost::Session session(std::cout);
  std::string line;
  std::vector<std::string> words;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!galhost::split_words(line, words)) {
      std::cout << "error line " << number << ": unclosed quote\n";
      return 1;
    }
    if (!session.run(words)) return 1;
    if (session.quit_requested()) break;
  }
  return 0;
}

void report(const char* name, const char* path, std::int64_t value, int sender) {
  std::cout << "notify \"" << name << "\" value=" << value << " sender=" << sender << " path=" << path << std::endl;
}

// Commands from standard input, one per line, between which the announcements are handled.
int serve() {
  galhost::Session session(std::cout);
  std::cout << "ready " << ::getpid() << std::endl;
  std::string pending;
  std::vector<std::string> words;
  for (;;) {
    DispatchGalleryAnnouncements(20, report);
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // end of input: the host ends
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      if (!galhost::split_words(line, words)) std::cout << "error unclosed quote\n";
      else session.run(words);
      std::cout << std::flush;
      if (session.quit_requested()) return 0;
    }
  }
  return 0;
}

int run(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") return usage(), 0;
  if (first == "--script") return argc == 3 ? run_script(argv[2]) : usage();
  if (first == "--serve") return argc == 2 ? serve() : usage();
  return run_command_line(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG and is reported, instead of the signal ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    // Even the words of an error could not be had: the last one needs no memory.
    std::fputs("galhost: out of memory\n", stderr);
    return 1;
  }
}
