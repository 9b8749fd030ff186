// viohost: the outside host of the VIO plug-ins. Loads a plug-in by path and drives it by ordinal
// (`viohost --help` lists the commands).
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/viohost/vio_plugin.h"
#include "hosts/viohost/viohost_commands.h"

namespace {

constexpr const char* kUsage =
    "usage: viohost PLUGIN info FILE\n"
    "       viohost PLUGIN read FILE OUTDIR\n"
    "       viohost PLUGIN fields FILE OUTDIR\n"
    "       viohost PLUGIN play FILE [SECONDS]\n"
    "       viohost PLUGIN save OUT FORMAT INDIR [KEY=VALUE ...]\n"
    "       viohost PLUGIN sheet OUT FORMAT INDIR [pages=second] [KEY=VALUE ...]\n"
    "       viohost PLUGIN preview FORMAT INDIR [KEY=VALUE ...]\n"
    "       viohost PLUGIN compress OUTDIR FORMAT INDIR [KEY=VALUE ...]\n"
    "       viohost --help\n";

constexpr const char* kHelp =
    "PLUGIN is the plug-in's file (aviplug.vio, flicplug.vio); FORMAT its format number, as info lists\n"
    "them (flicplug.vio: 0 FLI, 1 FLC, 2 FLX).\n"
    "\n"
    "  info FILE       the plug-in's formats, then the file's size, frames, frame rate and preview\n"
    "  read FILE OUTDIR    every frame as a BMP file frame00000.bmp, frame00001.bmp, ... in OUTDIR\n"
    "  fields FILE OUTDIR  both fields of every key frame (field00000_1.bmp, field00000_2.bmp, ...)\n"
    "  play FILE [SECONDS] plays the file in a window. Under the picture: Play (from the frame shown),\n"
    "                  Pause, Reverse (plays backwards, towards the first frame) and a slider that goes to\n"
    "                  any frame. A click in the picture stops it. The window closes when playback reaches\n"
    "                  its end, when you close it, or after SECONDS. Each step is printed, then how long\n"
    "                  it played and the frame it ended on.\n"
    "  save OUT FORMAT INDIR   the BMP files of INDIR, in name order, saved as OUT\n"
    "  sheet OUT FORMAT INDIR  the same save, after the plug-in's save-option pages in a window of tabs:\n"
    "                  aviplug.vio: \"Komplex\" (target drive, data-rate check, tolerance, interleave,\n"
    "                  CD-ROM padding) and \"Komprimierung\" (compressor with \"&Info...\" and\n"
    "                  \"Kon&figurieren...\", quality, key frames, data type, common palette with\n"
    "                  \"&Laden...\" for a palette file, \"A&udio...\" for the sound's format, and\n"
    "                  \"&Vorschau...\", one frame compressed as it would be saved); flicplug.vio: \"Palette\".\n"
    "                  A page checks what was typed when you leave it, and stays with a message when a\n"
    "                  value is out of range. OK saves with what the pages set and keeps it for the next\n"
    "                  sheet (in the plug-in's settings file KESTRIX32.INI of the settings folder, unless\n"
    "                  settings=FILE is given); Cancel saves nothing. pages=second shows the format's second\n"
    "                  set of pages (aviplug.vio: \"Komprimierung\" without preview and palette file; in the\n"
    "                  French build, KX_UI_LANGUAGE=fr, also \"Audio\" for a save with sound).\n"
    "  preview FORMAT INDIR    the frames played in a window as the save would write them (compressed\n"
    "                  with the options), without writing a file; a key or a click in the picture stops it\n"
    "  compress OUTDIR FORMAT INDIR   the frames compressed one by one as key frames, frame00000.bin, ...\n"
    "\n"
    "Keys of save, sheet, preview and compress: rate=FPS (frames per second, default 25), program=NAME (the\n"
    "name the plug-in keeps the options under, default viohost), settings=FILE (the settings file; save and\n"
    "compress use a private one for the run otherwise), temp=FILE (spool file of an optimised palette).\n"
    "Any other KEY=VALUE is one of the plug-in's options, stored before the save (aviplug.vio: Codec=MJPG,\n"
    "Quality=75, KeyFrame=15, OutBits=0, UseCommPal=1, CommPal=0 to 4, CustomPalFile=PATH, DataRate,\n"
    "CheckDataRate, Tolerance, Interleave, PackAudio, PadFrame; flicplug.vio: UseCommPal, CommPal,\n"
    "CustomPalFile).\n";

int usage() {
  std::cerr << kUsage << "viohost --help tells more\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG and is reported, instead of the signal ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage << "\n" << kHelp;
    return 0;
  }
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
  // FORMAT is the word after OUT (after the command for preview).
  const std::size_t at = command == "preview" ? 2 : 3;
  if ((command == "save" || command == "compress" || command == "sheet" || command == "preview") &&
      args.size() >= at + 2) {
    char* end = nullptr;
    long format = std::strtol(args[at].c_str(), &end, 10);
    if (end == args[at].c_str() || *end != '\0') return usage();
    std::vector<std::string> options(args.begin() + long(at) + 2, args.end());
    const std::string& indir = args[at + 1];
    if (command == "sheet")
      return viohost::run_sheet(plugin, args[2], int(format), indir, options, std::cout, std::cerr);
    if (command == "preview") return viohost::run_preview(plugin, int(format), indir, options, std::cout, std::cerr);
    viohost::SaveSteps steps;
    steps.direct = command == "compress";
    return viohost::run_save(plugin, args[2], static_cast<int>(format), indir, options, std::cout, std::cerr, steps);
  }
  return usage();
}
