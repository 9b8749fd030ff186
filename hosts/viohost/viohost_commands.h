// The commands of viohost, each driving a plug-in through its ordinals in the contract's order:
//   info FILE                                  format and file information
//   read FILE OUTDIR                           every frame as a 24-bit BMP frame00000.bmp, ...
//   fields FILE OUTDIR                         both fields of every key frame, field00000_1.bmp, _2.bmp, ...
//   save OUT FORMAT INDIR [KEY=VALUE ...]      the BMP files of INDIR, in name order, as format FORMAT
//   compress OUTDIR FORMAT INDIR [KEY=VALUE ...]  the same frames compressed one by one as key frames
//                                              (direct compression), frame00000.bin, ...
//   sheet OUT FORMAT INDIR [KEY=VALUE ...]     the save, after the plug-in's save-option pages in a property
//                                              sheet (pages=second: the format's second page set)
//   preview FORMAT INDIR [KEY=VALUE ...]       the frames played in a window as the save would write them
//   play FILE [SECONDS]                        the file played in a window with pause, reverse and a position
//                                              slider, to its end (or until closed, or stopped after SECONDS);
//                                              prints each step, how long it took and the frame it ended on
//   setrate FILE FPS                           FPS written into the main header of an existing file in
//                                              place (kvDirectModify)
// Save keys of the host: rate (frames per second), program (names the option sets), settings (settings
// file; default a private one removed afterwards), temp (spool file for an optimised palette), audio (a WAV
// file: the sound of the video) and audiotag (its format tag in the file). The plug-in's option keys are
// written into the program's active option set before the save; any other key is refused (save_keys.h).
// Each returns the exit status: 0 success, 1 failure (reported on `err` with the recorded error).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/viohost/vio_plugin.h"

namespace viohost {

int run_info(const VioPlugin& plugin, const std::string& file, std::ostream& out, std::ostream& err);
int run_read(const VioPlugin& plugin, const std::string& file, const std::string& outdir, std::ostream& out,
             std::ostream& err);
int run_play(const VioPlugin& plugin, const std::string& file, double stop_after, std::ostream& out, std::ostream& err);
int run_setrate(const VioPlugin& plugin, const std::string& file, const std::string& fps, std::ostream& out,
                std::ostream& err);
int run_fields(const VioPlugin& plugin, const std::string& file, const std::string& outdir, std::ostream& out,
               std::ostream& err);
int run_sheet(const VioPlugin& plugin, const std::string& out_file, int format, const std::string& indir,
              const std::vector<std::string>& options, std::ostream& out, std::ostream& err);
int run_preview(const VioPlugin& plugin, int format, const std::string& indir, const std::vector<std::string>& options,
                std::ostream& out, std::ostream& err);

// What a command does around a save beyond the plain one.
struct SaveSteps {
  // out_file is the folder of the compressed frames (kvDirectCompressVideo) instead of a file saved.
  bool direct = false;
  // Without settings=FILE the options live in the plug-in's own settings file, kept for the next run,
  // instead of a private one for this run only.
  bool plugin_settings = false;
  // Between the option block and the save, with the job's page host serving the frames to the pages: false
  // when nothing is to be saved (said on `err`).
  std::function<bool(vio::KvSaveInfo& job, std::ostream& err)> ask;
  // In place of the save: the job played with the host's callback; the command's exit status.
  std::function<int(vio::KvSaveInfo& job, vio::KvSaveProc proc, std::ostream& out, std::ostream& err)> play;
};
int run_save(const VioPlugin& plugin, const std::string& out_file, int format, const std::string& indir,
             const std::vector<std::string>& options, std::ostream& out, std::ostream& err,
             const SaveSteps& steps = {});
// The job played in a window through kvPreviewVideo, until the plug-in ends it (code 26) or the window closes.
int play_preview(const VioPlugin& plugin, vio::KvSaveInfo& job, vio::KvSaveProc proc, std::ostream& out,
                 std::ostream& err);

}  // namespace viohost
