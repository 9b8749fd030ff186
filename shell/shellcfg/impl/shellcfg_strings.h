// The library's own texts (English and French) and font specifications, and its message box.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/resource_strings.h"

namespace shellcfg {

enum StringId : UINT {
  kStrFamily = 10000,  // "Clipworks"
  kStrSwitch = 10001,  // "&Switch"
  kStrInterfaceFont = 10004,
  kStrAboutFont = 10005,
  kStrAboutSmallFont = 10006,
  kStrAboutBoldFont = 10007,
  kStrHintProgram = 10008,
  kStrHintOthers = 10009,
  kStrWebLine = 10016,
  kStrWebAddress = 10017,
  kMsgNoVersion = 22000,
  kMsgNoMemory = 22001,
  kMsgBadList = 22002,
  kMsgNoProgram = 22003,
  kMsgCannotRun = 22004,
  // Texts of the about box (dialog 1) and the agreement (dialog 100).
  kDlgAboutCaption = 30001,
  kDlgAboutVersion = 30002,
  kDlgAboutRights = 30003,
  kDlgAboutCredit1 = 30004,
  kDlgAboutCredit2 = 30005,
  kDlgAboutCredit3 = 30006,
  kDlgAboutCredit4 = 30007,
  kDlgAboutWarning = 30008,
  kDlgOk = 30009,
  kDlgAgreementCaption = 30010,
  kDlgAgree = 30011,
  kDlgCancel = 30012,
};

extern const platform::win::StringTable kStrings;

std::string text(UINT id);

// The library's box: string `id` with its insert, owned by the desktop, caption "shellcfg", the given
// style or MB_ICONEXCLAMATION for 0. Gives the button pressed.
int show_message(UINT id, UINT style, std::string_view insert = {});

}  // namespace shellcfg
