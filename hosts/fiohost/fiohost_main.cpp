// fiohost: an outside host of the FIO image plug-ins. Loads a plug-in by path, binds every entry point of
// the contract by ordinal and drives them; `fiohost --help` lists the commands.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/fiohost/fio_plugin.h"
#include "hosts/toolkit/host_toolkit.h"

namespace {

const char* const kHelp =
    "usage: fiohost PLUGIN COMMAND ARGUMENTS\n"
    "PLUGIN is the plug-in's file (jpegfio.fio). Commands:\n"
    "  info FILE                    the format the plug-in writes and what it reads from FILE's header\n"
    "  read FILE OUT.bmp [SCALE]    the picture of FILE as a 24-bit BMP, at 1, 1/2, 1/4 or 1/8 of its size\n"
    "  write IN.bmp OUT.jpg [Quality=0..100] [Progressive=0|1]\n"
    "                               IN.bmp written by the plug-in; the options given are stored in its\n"
    "                               settings ([JPEGFIO] of Kestrix32.INI) first, the others are as kept there\n"
    "  save IN.bmp OUT.jpg          the plug-in's save options first (quality, progressive): OK writes\n"
    "                               OUT.jpg with them, and the plug-in keeps them for the next write;\n"
    "                               Cancel writes nothing\n"
    "  properties FILE              the plug-in's information on FILE (type, size, resolution, markers)\n"
    "                               in its dialog, until you close it\n"
    "Exit status: 0 done; 1 the plug-in does not load, or no window can be shown; 2 usage; 3 the plug-in's\n"
    "failure (its recorded error is said), or a picture larger than the editor reads; 4 the host's own\n"
    "files; 5 a read that wrote the picture although the plug-in warned that the file is damaged or\n"
    "unusual (rows it could not decode filled in); 6 the save options were cancelled, nothing written.\n";

int usage(int status) {
  (status == 0 ? std::cout : std::cerr) << kHelp;
  return status;
}

// Whether the command has the arguments it takes (the plug-in and the command counted).
bool arguments_fit(const std::vector<std::string>& args) {
  const std::string& command = args[1];
  if (command == "info" || command == "properties") return args.size() == 3;
  if (command == "read") return args.size() == 4 || (args.size() == 5 && fiohost::parse_scale(args[4]) != 0);
  if (command == "write") return args.size() >= 4;
  if (command == "save") return args.size() == 4;
  return false;
}

int run(fiohost::FioPlugin& plugin, const std::vector<std::string>& args) {
  const std::string& command = args[1];
  if (command == "info") return fiohost::run_info(plugin, args[2], std::cout, std::cerr);
  if (command == "properties") return fiohost::run_properties(plugin, args[2], std::cout, std::cerr);
  if (command == "read") {
    const int denominator = args.size() == 5 ? fiohost::parse_scale(args[4]) : 1;
    return fiohost::run_read(plugin, args[2], args[3], denominator, std::cout, std::cerr);
  }
  if (command == "save") return fiohost::run_save(plugin, args[2], args[3], std::cout, std::cerr);
  return fiohost::run_write(plugin, args[2], args[3], std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG and is reported, instead of the signal ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return usage(0);
  if (args.size() < 3 || !arguments_fit(args)) return usage(fiohost::kUsage);
  if (args[1] == "write") {
    std::string why;
    // Before the plug-in loads: it reads its settings then.
    if (!fiohost::store_write_options(std::vector<std::string>(args.begin() + 4, args.end()), why)) {
      std::cerr << why << "\n";
      return fiohost::kUsage;
    }
  }
  fiohost::FioPlugin plugin;
  std::string why;
  if (!plugin.load(args[0], why)) {
    std::cerr << "cannot load " << args[0] << ": " << why << "\n";
    return fiohost::kNotLoaded;
  }
  const int status = run(plugin, args);
  // The plug-in's windows are gone; the toolkit ends before the plug-in unloads (which writes its settings).
  hosts::end_toolkit();
  return status;
}
