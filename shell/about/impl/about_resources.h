// What distinguishes About from lm_about: texts, picture and the owner rule. Each library defines
// library_resources() in its own resource folder; the code in impl/ is shared.
#pragma once

#include <span>

#include "platform/win/resource_strings.h"

namespace about {

enum AboutString : UINT {
  kBody1 = 10001,
  kBody2 = 10002,
  kBody3 = 10003,
  kBody4 = 10004,
  kNotice = 20001,
  kWebLine = 21001,
  kLocalPage = 21002,
  kWebAddress = 21003,
  kNoResources = 50001,
  kNoBrowser = 50002,
  // Texts of dialog 112.
  kProductName = 30001,
  kWebButton = 30002,
  kOkButton = 30003,
};

struct AboutResources {
  const platform::win::StringTable& strings;
  std::span<const unsigned char> picture;  // GIF resource 110
  bool owner_defaults_to_active_window;    // lm_about: a null owner becomes the active window
};

const AboutResources& library_resources();

}  // namespace about
