// viohost: the outside host of the VIO plug-ins. Loads a plug-in by path and drives it by ordinal.
//   viohost PLUGIN info FILE
//   viohost PLUGIN read FILE OUTDIR
//   viohost PLUGIN fields FILE OUTDIR
//   viohost PLUGIN play FILE [SECONDS]
//   viohost PLUGIN save OUT FORMAT INDIR [KEY=VALUE ...]
//   viohost PLUGIN compress OUTDIR FORMAT INDIR [KEY=VALUE ...]
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/viohost/vio_plugin.h"
#include "hosts/viohost/viohost_commands.h"

namespace {

int usage() {
  std::cerr << "usage: viohost PLUGIN info FILE\n"
               "       viohost PLUGIN read FILE OUTDIR\n"
               "       viohost PLUGIN fields FILE OUTDIR\n"
               "       viohost PLUGIN play FILE [SECONDS]\n"
               "       viohost PLUGIN save OUT FORMAT INDIR [KEY=VALUE ...]\n"
               "       viohost PLUGIN compress OUTDIR FORMAT INDIR [KEY=VALUE ...]\n"
               "save keys: rate=FPS program=NAME settings=FILE temp=FILE, others go to the plug-in's options\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG and is reported, instead of the signal ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 3) return usage();
  const std::string& command = args[1];
  viohost::VioPlugin plugin;
  std::string why;
  if (!plugin.load(args[0], why)) {
    std::cerr << "cannot load " << args[0] << ": " << why << "\n";
    return 1;
  }
  if (command == "info" && args.size() == 3) return viohost::run_info(plugin, args[2], std::cout, std::cerr);
  if (command == "read" && args.size() == 4) return viohost::run_read(plugin, args[2], args[3], std::cout, std::cerr);
  if (command == "play" && (args.size() == 3 || args.size() == 4))
    return viohost::run_play(plugin, args[2], args.size() == 4 ? std::atof(args[3].c_str()) : 0, std::cout, std::cerr);
  if (command == "fields" && args.size() == 4)
    return viohost::run_fields(plugin, args[2], args[3], std::cout, std::cerr);
  if ((command == "save" || command == "compress") && args.size() >= 5) {
    char* end = nullptr;
    long format = std::strtol(args[3].c_str(), &end, 10);
    if (end == args[3].c_str() || *end != '\0') return usage();
    std::vector<std::string> options(args.begin() + 5, args.end());
    return viohost::run_save(plugin, args[2], static_cast<int>(format), args[4], options, std::cout, std::cerr,
                             command == "compress");
  }
  return usage();
}
