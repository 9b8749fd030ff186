// viohost: the outside host of the VIO plug-ins. Loads a plug-in by path and drives it by ordinal.
//   viohost PLUGIN info FILE
//   viohost PLUGIN read FILE OUTDIR
//   viohost PLUGIN fields FILE OUTDIR
//   viohost PLUGIN play FILE [SECONDS]
//   viohost PLUGIN save OUT FORMAT INDIR [KEY=VALUE ...]
//   viohost PLUGIN sheet OUT FORMAT INDIR [pages=second] [KEY=VALUE ...]
//   viohost PLUGIN preview FORMAT INDIR [KEY=VALUE ...]
//   viohost PLUGIN compress OUTDIR FORMAT INDIR [KEY=VALUE ...]
//   viohost PLUGIN setrate FILE FPS
//   viohost --help
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "hosts/toolkit/host_toolkit.h"
#include "hosts/viohost/vio_plugin.h"
#include "hosts/viohost/viohost_commands.h"

namespace {

// The same text serves two exits: main prints it to standard output with status 0 for a lone
// --help or -h, and usage() prints it to standard error with status 2. Nothing in this file checks
// the ranges and defaults quoted here, so they have to be kept in step by hand with the code that
// applies them.
constexpr const char* kHelp =
    "usage: viohost PLUGIN info FILE\n"
    "       viohost PLUGIN read FILE OUTDIR\n"
    "       viohost PLUGIN fields FILE OUTDIR\n"
    "       viohost PLUGIN play FILE [SECONDS]\n"
    "       viohost PLUGIN save OUT FORMAT INDIR [KEY=VALUE ...]\n"
    "       viohost PLUGIN sheet OUT FORMAT INDIR [pages=second] [KEY=VALUE ...]\n"
    "       viohost PLUGIN preview FORMAT INDIR [KEY=VALUE ...]\n"
    "       viohost PLUGIN compress OUTDIR FORMAT INDIR [KEY=VALUE ...]\n"
    "       viohost PLUGIN setrate FILE FPS\n"
    "       viohost --help\n"
    "\n"
    "info prints the plug-in's formats and FILE's size, frames, rate and preview; read writes every frame of\n"
    "FILE as frame00000.bmp, ... into OUTDIR (fields: both fields of each key frame).\n"
    "play shows FILE in a window with Play (from the frame shown), Pause, Reverse (backwards, towards the\n"
    "first frame) and a slider that goes to any frame; a click in the picture stops it. The window closes\n"
    "when playback reaches its end, when it is closed, or after SECONDS; each step is printed, then how\n"
    "long it played and the frame it ended on.\n"
    "save makes OUT from the BMP files of INDIR, in name order, in the plug-in's format number FORMAT\n"
    "(aviplug.vio: 0 AVI; flicplug.vio: 0 FLI, 1 FLC, 2 FLX). Its keys:\n"
    "  rate=FPS           frames per second (25)\n"
    "  audio=SOUND.wav    the sound of the video (AVI only): a WAV file of 8-, 16-, 24- or 32-bit samples\n"
    "                     (32-bit floating point is saved as 16 bits), saved with its rate and channels;\n"
    "                     a sound longer than the frames is cut at the end of the last frame\n"
    "  audiotag=TAG       the audio format saved: 1 PCM (the default), 2 MS ADPCM, 0x11 IMA ADPCM,\n"
    "                     6 A-law, 7 mu-law, 0x55 MP3; 0 the format kept in the settings file (the one the\n"
    "                     plug-in's audio format dialog chose last)\n"
    "  program=NAME       names the option sets in the settings file (viohost)\n"
    "  settings=FILE      the settings file that keeps the options (default: a private one, removed after);\n"
    "                     a relative path is taken from the current folder\n"
    "  temp=FILE          the spool file of an optimised palette\n"
    "and the plug-in's options, written into the settings file before the save:\n"
    "  AVI   Interleave=0|1 (the sound between the frames, three quarters of a second ahead of them),\n"
    "        PackAudio=N (1 to 30: the frames of sound in each interleaved chunk), PadFrame=0|1 (chunks on\n"
    "        4096-byte boundaries, for CD-ROM), TargetDrive (0 to 11), DataRate (50 to 32767 KB a second),\n"
    "        CheckDataRate=0|1, Tolerance (0 to 99 percent), Codec=FOURCC (one that is not installed: the\n"
    "        video is saved uncompressed, and viohost says so), Quality (1 to 100), KeyFrame (1 to 999),\n"
    "        OutBits (0 to 2; without a Codec 8, 16, 24 bits), UseCommPal=0|1, CommPal (0 to 4),\n"
    "        CustomPalFile\n"
    "  FLIC  UseCommPal=0|1, CommPal (0 to 4), CustomPalFile\n"
    "A key that neither takes is refused, and so is a number outside its key's range.\n"
    "sheet is save after the plug-in's save-option pages, shown in a window of tabs. aviplug.vio: \"Komplex\"\n"
    "(target drive, data-rate check and tolerance, interleave and audio packing, CD-ROM padding) and\n"
    "\"Komprimierung\" (the compressor with \"Info...\" and \"Konfigurieren...\", quality, key frames, data\n"
    "type, the common palette with \"Laden...\" for a palette file, \"Audio...\" for the sound's format\n"
    "(with audio=), and \"Vorschau...\": a frame compressed as it would be saved, at the quality tried\n"
    "there); flicplug.vio: \"Palette\". A page checks what was typed when it is left and stays, with a\n"
    "message, when a value is out of range. OK saves with what the pages set and keeps it for the next\n"
    "sheet (in the plug-ins' settings file KESTRIX32.INI of the settings folder, unless settings=FILE is\n"
    "given); Cancel saves nothing. pages=second shows the format's second set of pages (aviplug.vio:\n"
    "\"Komprimierung\" without preview and palette file, and in the French build, KX_UI_LANGUAGE=fr, the\n"
    "page \"Audio\" of the sound's rate, channels and sample size, for a save with audio=).\n"
    "preview plays the frames of INDIR in a window as save would write them (compressed, reduced, with\n"
    "their sound), without writing a file; a key or a click in the picture stops it.\n"
    "compress writes the frames of INDIR compressed one by one (frame00000.bin, ...) into OUTDIR.\n"
    "setrate writes FPS into the main header of the AVI file FILE, in place (the frame time that programs\n"
    "timing by the main header use); the streams and their own rate stay as they were saved.\n";

// Returns the status instead of exiting, so callers can write "return usage()". The 2 keeps a
// malformed command line apart from 1, which run gives when the plug-in does not load and the
// commands give when they fail.
int usage() {
  std::cerr << kHelp;
  return 2;
}

// Reads args[0] (plug-in path), args[1] (command) and args[2] (first operand) without a check of
// its own: main must have made sure of at least three words. Each branch tests the command word
// together with the word count, so a known command with the wrong number of operands falls through
// to usage() just like an unknown one. The plug-in object is local and is destroyed on return.
int run(const std::vector<std::string>& args) {
  const std::string& command = args[1];
  viohost::VioPlugin plugin;
  std::string why;
  // Loading comes before the command word is looked at, so a bad path combined with a misspelt
  // command reports the load failure with status 1, not the usage text.
  if (!plugin.load(args[0], why)) {
    std::cerr << "cannot load " << args[0] << ": " << why << "\n";
    return 1;
  }
  if (command == "info" && args.size() == 3) return viohost::run_info(plugin, args[2], std::cout, std::cerr);
  if (command == "read" && args.size() == 4) return viohost::run_read(plugin, args[2], args[3], std::cout, std::cerr);
  // SECONDS is optional; without it 0 is passed, which run_play takes as no time limit because it
  // only compares the clock when stop_after is above 0. Fractions work: 2.5 stops playback after
  // two and a half seconds.
  if (command == "play" && (args.size() == 3 || args.size() == 4))
    return viohost::run_play(plugin, args[2], args.size() == 4 ? std::atof(args[3].c_str()) : 0, std::cout, std::cerr);
  if (command == "setrate" && args.size() == 4)
    return viohost::run_setrate(plugin, args[2], args[3], std::cout, std::cerr);
  if (command == "fields" && args.size() == 4)
    return viohost::run_fields(plugin, args[2], args[3], std::cout, std::cerr);
  // FORMAT is the word after OUT (after the command for preview).
  const std::size_t at = command == "preview" ? 2 : 3;
  // FORMAT and INDIR must both be there, at args[at] and args[at + 1]; options may be absent. For
  // "PLUGIN save out.avi 0 frames rate=10", at is 3 and the six words pass the minimum of five;
  // preview has no OUT, so its minimum is four.
  if ((command == "save" || command == "compress" || command == "sheet" || command == "preview") &&
      args.size() >= at + 2) {
    char* end = nullptr;
    long format = std::strtol(args[at].c_str(), &end, 10);
    // The whole word has to be a decimal number: end still at the start means no digits were read,
    // and anything left after them, as in "1x", is refused too.
    if (end == args[at].c_str() || *end != '\0') return usage();
    // The options start right after INDIR. With at = 3 that is index 5, so a command line of
    // exactly five words gives an empty list.
    std::vector<std::string> options(args.begin() + long(at) + 2, args.end());
    const std::string& indir = args[at + 1];
    if (command == "sheet")
      return viohost::run_sheet(plugin, args[2], int(format), indir, options, std::cout, std::cerr);
    // Has to leave before the code below, which takes args[2] as the output: for preview that word
    // is FORMAT.
    if (command == "preview") return viohost::run_preview(plugin, int(format), indir, options, std::cout, std::cerr);
    viohost::SaveSteps steps;
    // Only save and compress get this far. They share run_save, and this flag makes args[2] a
    // folder of compressed frames instead of one file; the other steps keep their defaults.
    steps.direct = command == "compress";
    return viohost::run_save(plugin, args[2], static_cast<int>(format), indir, options, std::cout, std::cerr, steps);
  }
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG and is reported, instead of the signal ending us.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  // The comma operator prints the text and then yields 0 as the exit status.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return std::cout << kHelp, 0;
  if (args.size() < 3) return usage();
  const int status = run(args);
  // Runs after run has returned, when the plug-in object is already gone, and whatever the status.
  // It must therefore cope with a toolkit that was never started, as when play gives up on a file
  // name that is too long.
  hosts::end_toolkit();
  return status;
}
