// The compression manager's compressor list and choice, as data: the installed compressors (uncompressed
// DIB and codecs from libavcodec), picking one into a COMPVARS with its quality, key-frame rate and data
// rate, and releasing the choice. The compressor dialog is a caller-side view over these operations.
#pragma once

#include <string>
#include <vector>

#include "platform/vfw/vfw_types.h"
#include "platform/win/win_records.h"

namespace platform::vfw {

// What a compressor offers the dialog.
constexpr DWORD VIDCF_QUALITY = 0x0001;   // honours a quality 0..10000
constexpr DWORD VIDCF_CRUNCH = 0x0002;    // honours a data rate
constexpr DWORD VIDCF_TEMPORAL = 0x0004;  // has key frames

// The quality the compressor dialog's box starts at (it shows hundredths: 75), as a user first exports.
constexpr LONG kDialogQuality = 7500;

struct CompressorInfo {
  DWORD id = 0;  // the choice's hic
  FOURCC fccHandler = 0;
  std::string name;         // short name: "MJPG"
  std::string description;  // shown in the list
  DWORD flags = 0;          // VIDCF_*
  LONG defaultQuality = ICQUALITY_DEFAULT;
  LONG defaultKeyRate = 0;
};

// Every installed compressor, "Full Frames (Uncompressed)" first.
const std::vector<CompressorInfo>& ICCompressorList();
// Those that accept this input format (24-bit uncompressed frames of its size).
std::vector<CompressorInfo> ICCompressorsFor(const BITMAPINFOHEADER& input);
const CompressorInfo* ICCompressorFind(FOURCC fccHandler);

// Fills a choice with the compressor and its defaults; false for an unknown handler.
BOOL ICCompressorPick(COMPVARS* choice, FOURCC fccHandler);
// quality 0..10000 or ICQUALITY_DEFAULT, key frame every n frames (0 none), data rate in KB/s (0 none).
void ICCompressorConfigure(COMPVARS* choice, LONG quality, LONG key_rate, LONG data_rate_kb);
// Releases what the choice holds and marks it invalid.
void ICCompressorFree(COMPVARS* choice);

}  // namespace platform::vfw
