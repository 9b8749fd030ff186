// fiohost: an outside host of the FIO image plug-ins. Loads a plug-in by path and drives it by ordinal.
//   fiohost PLUGIN info FILE
//   fiohost PLUGIN read FILE OUT.bmp [scale]         scale 1, 1/2, 1/4 or 1/8 of the image's size
//   fiohost PLUGIN write IN.bmp OUT.jpg [KEY=VALUE ...]  Quality=0..100, Progressive=0|1
// Exit status 0 on success; 2 for usage, 1 when the plug-in does not load, 3 with the plug-in's recorded
// error or for a picture larger than the editor reads, 4 for the host's own files, 5 when a read wrote the
// picture but the plug-in warned that the file is damaged or unusual (rows it could not decode filled in).
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/fiohost/fio_plugin.h"

namespace {

int usage() {
  std::cerr << "usage: fiohost PLUGIN info FILE\n"
               "       fiohost PLUGIN read FILE OUT.bmp [1|1/2|1/4|1/8]\n"
               "       fiohost PLUGIN write IN.bmp OUT.jpg [Quality=N] [Progressive=0|1]\n"
               "write options are stored in [JPEGFIO] of Kestrix32.INI, where the plug-in reads them\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG and is reported, instead of the signal ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3) return usage();
  const std::string& command = args[1];
  int denominator = 1;
  if (command == "read") {
    if (args.size() != 4 && args.size() != 5) return usage();
    if (args.size() == 5 && (denominator = fiohost::parse_scale(args[4])) == 0) return usage();
  } else if (command == "write") {
    if (args.size() < 4) return usage();
    std::string why;
    // Before the plug-in loads: it reads its settings then.
    if (!fiohost::store_write_options(std::vector<std::string>(args.begin() + 4, args.end()), why)) {
      std::cerr << why << "\n";
      return 2;
    }
  } else if (command != "info" || args.size() != 3) {
    return usage();
  }
  fiohost::FioPlugin plugin;
  std::string why;
  if (!plugin.load(args[0], why)) {
    std::cerr << "cannot load " << args[0] << ": " << why << "\n";
    return 1;
  }
  if (command == "info") return fiohost::run_info(plugin, args[2], std::cout, std::cerr);
  if (command == "read") return fiohost::run_read(plugin, args[2], args[3], denominator, std::cout, std::cerr);
  return fiohost::run_write(plugin, args[2], args[3], std::cout, std::cerr);
}
