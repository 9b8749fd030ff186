// Ids of the main program's message strings (the table in app_strings.cpp), one name each, for every part of
// the editor and the engine that hands a message to the application's boxes.
#pragma once

namespace engine {

inline constexpr int kMsgOutOfResources = 8001;  // "Your system resources are insufficient ... (%1)"
inline constexpr int kMsgInternalError = 8002;
inline constexpr int kMsgNoDevice = 8007;
inline constexpr int kMsgDisplayDepth = 8008;         // "This program requires at least a 16-bit color display..."
inline constexpr int kMsgUnableToCreate = 8009;       // "Unable to create file %1."
inline constexpr int kMsgUnableToWrite = 8010;        // "Unable to write to file %1."
inline constexpr int kMsgUnableToOpen = 8011;         // "Unable to open file %1."
inline constexpr int kMsgNotBmp = 8012;               // "File %1 is not a BMP file."
inline constexpr int kMsgUnsupportedFeature = 8013;   // "... does not support the compression feature in %1."
inline constexpr int kMsgDataNotSupported = 8014;     // "The current data is not supported by ZINNIA 3D. ..."
inline constexpr int kMsgMemoryError = 8016;          // "A memory error has occurred."
inline constexpr int kMsgUnsupportedFileType = 8025;  // "The file name %1 does not specify a supported ..."
inline constexpr int kMsgSizeTooLarge = 8026;         // "The specified size is too large for the screen."
inline constexpr int kMsgIntegerRange = 8028;         // "Please input an integer between %1 and %2."
inline constexpr int kMsgSizeTooSmall = 8029;         // "The specified size is incorrect or too small."
inline constexpr int kMsgCorruptTitleFile = 8030;     // "The file %1 is either corrupted or not a .Z3D file."
inline constexpr int kMsgFaceMissing = 8031;
inline constexpr int kMsgNoText = 8032;
inline constexpr int kMsgFrameRateRange = 8033;  // "Please input a number between 1 and 30."
inline constexpr int kMsgSlowAnimation = 8034;
inline constexpr int kMsgAviCodecRefused = 8035;  // "Unable to create or write to file %1.\nNote: Some AVI codecs ..."
inline constexpr int kMsgCharacterNotInCodePage = 8040;

}  // namespace engine
