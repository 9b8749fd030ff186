// Message ids the image module's operations hand back to their callers, which show them (with the insert
// text as %1) through the application's message boxes. The writers themselves never show anything.
#pragma once

#include <string>

namespace editor::writers {

constexpr int kMsgOutOfResources = 8001;    // "Your system resources are insufficient ... (%1)"
constexpr int kMsgUnableToCreate = 8009;    // "Unable to create file %1."
constexpr int kMsgUnableToWrite = 8010;     // "Unable to write to file %1."
constexpr int kMsgUnableToOpen = 8011;      // "Unable to open file %1."
constexpr int kMsgNotBmp = 8012;            // "File %1 is not a BMP file."
constexpr int kMsgUnsupportedFeature = 8013;  // "... does not support the compression feature in %1."
constexpr int kMsgNot24Bit = 8014;          // "The current data is not supported ... change to 24-bit ..."
constexpr int kMsgAviCodecRefused = 8035;   // "Unable to create or write to file %1.\nNote: Some AVI codecs ..."

// The outcome of an operation that may need a message: 0 means none.
struct WriterMessage {
  int id = 0;
  std::string insert;  // %1
};

}  // namespace editor::writers
