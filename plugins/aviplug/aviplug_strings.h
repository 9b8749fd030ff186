// String table of the AVI plug-in, German and French: format names, settings keys and sections, codec and
// audio texts, the failure texts of its own codes (string 7999 + code) and the save messages.
#pragma once

#include "platform/win/resource_strings.h"

namespace aviplug {

enum StringId : unsigned {
  kStrExtension = 1,
  kStrDescription = 2,
  kStrSaveOptSection = 3,
  kStrKeyTargetDrive = 4,
  kStrKeyDataRate = 5,
  kStrKeyInterleave = 6,
  kStrKeyPackAudio = 7,
  kStrKeyPadFrame = 8,
  kStrKeyCodec = 9,
  kStrKeyQuality = 10,
  kStrKeyKeyFrame = 11,
  kStrKeyOutBits = 12,
  kStrKeyUseCommPal = 13,
  kStrKeyCommPal = 14,
  kStrSettingsFile = 15,
  kStrKeyCheckDataRate = 16,
  kStrKeyCustomPalFile = 17,
  kStrKeyAcmFormat = 18,
  kStrPreviewClass = 19,
  kStrHardwareSection = 20,
  kStrKeyHwCodecId = 21,
  kStrKeyDisableAcc1 = 22,
  kStrKeyDisableAcc2 = 23,
  kStrKeyTolerance = 25,
  kStrHelpFile = 27,
  kStrPcm = 101,
  kStrUnknownAcm = 102,
  kStrMonoFormat = 104,
  kStrStereoFormat = 105,
  kStrUncompressed = 107,
  kStrNoAccess = 108,
  kStrPreviewCaption = 110,
  kStrMciAlias = 208,
  kStrNoCompressor = 209,
  kStrData8 = 210,
  kStrData16 = 211,
  kStrData24 = 212,
  kStrCustomDrive = 1020,  // the target drives in a row, "Custom" first
  kStrDriveDisk800 = 1021,
  kStrDriveDisk700 = 1022,
  kStrDriveDisk600 = 1023,
  kStrDriveDisk500 = 1024,
  kStrDriveDisk400 = 1025,
  kStrDriveDisk300 = 1026,
  kStrDriveDisk150 = 1027,
  kStrDriveCdRom600 = 1028,
  kStrDriveCdRom450 = 1029,
  kStrDriveCdRom300 = 1030,
  kStrDriveCdRom150 = 1031,
  kStrPalette332 = 1032,  // the palette kinds in a row
  kStrPalette666 = 1033,
  kStrPalette676 = 1034,
  kStrPaletteOptimised = 1035,
  kStrBadFrameSize = 7011,  // also the failure text of kErrFrameSize (kStrFailureBase + code)
  kStrFailureBase = 7999,   // the failure text of own code c is kStrFailureBase + c
  kStrRateExceeded = 8000,
  kStrBadDataRate = 8001,
  kStrBadPackAudio = 8002,
  kStrBadKeyFrame = 8003,
  kStrBadTolerance = 8004,
  kStrActiveSection = 8005,
  kStrNamedSection = 8006,
};

extern const platform::win::StringTable kStrings;

// The control texts of the save-option pages "Komplex" (192) and "Komprimierung" (193, 194) as the German
// and the French build name them.
struct PageTexts {
  const char* advanced_caption;
  const char* target_drive;
  const char* check_rate;
  const char* rate_unit;
  const char* tolerance;
  const char* interleave;
  const char* pack_every;
  const char* frames;
  const char* pad_frame;
  const char* compression_caption;
  const char* compressor;
  const char* about;
  const char* configure;
  const char* preview;
  const char* quality;
  const char* key_every;
  const char* data_type;
  const char* common_palette;
  const char* load;
  const char* audio;
  const char* format;
  const char* attributes;
  const char* bit_rate;  // the compressors' configure dialog
};
const PageTexts& page_texts();

// The French build: its texts, and its page "Audio" (dialog 105) in the second page set.
bool french_build();
// The texts of that page, which only the French build has.
struct AudioPageTexts {
  const char* caption;
  const char* rate_group;
  const char* rates[4];
  const char* channel_group;
  const char* channels[2];
  const char* size_group;
  const char* sizes[2];
};
extern const AudioPageTexts kFrenchAudioPage;

}  // namespace aviplug
