// Message ids the image module's operations hand back to their callers, which show them (with the insert
// text as %1) through the application's message boxes. The writers themselves never show anything.
#pragma once

#include "engine/support/app_message_ids.h"

#include <string>

namespace editor::writers {

using engine::kMsgAviCodecRefused;
using engine::kMsgDataNotSupported;
using engine::kMsgNotBmp;
using engine::kMsgOutOfResources;
using engine::kMsgUnableToCreate;
using engine::kMsgUnableToOpen;
using engine::kMsgUnableToWrite;
using engine::kMsgUnsupportedFeature;

// The outcome of an operation that may need a message: 0 means none.
struct WriterMessage {
  int id = 0;
  std::string insert;  // %1
};

}  // namespace editor::writers
