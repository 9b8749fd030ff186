// The ordinal table hosts bind through (the gallery library binds klcGetInfo by ordinal 3).
#include "platform/win/ordinal_table.h"
#include "shell/shellcfg/shellcfg_api.h"

// Hosts that bind by number rely on these pairs, so moving a function to another ordinal would
// make them call the wrong one with no error at link time. The numbers skip 4; a new entry needs a
// number not yet taken.
KX_ORDINAL_TABLE({2, "klcGetVERSIONINFO", KX_ORDINAL_FN(klcGetVERSIONINFO)},
                 {3, "klcGetInfo", KX_ORDINAL_FN(klcGetInfo)},
                 {5, "klcAppendPalsMenu", KX_ORDINAL_FN(klcAppendPalsMenu)},
                 {6, "cfgDrawMenuHookProc", KX_ORDINAL_FN(cfgDrawMenuHookProc)},
                 {7, "klcPalsExec", KX_ORDINAL_FN(klcPalsExec)}, {8, "klcDispLogo", KX_ORDINAL_FN(klcDispLogo)},
                 {9, "LogoWndProc", KX_ORDINAL_FN(LogoWndProc)}, {10, "klcAboutPals", KX_ORDINAL_FN(klcAboutPals)},
                 {11, "klcGetHint", KX_ORDINAL_FN(klcGetHint)},
                 {12, "AgreementDlgProc", KX_ORDINAL_FN(AgreementDlgProc)},
                 {13, "EditStreamCallback", KX_ORDINAL_FN(EditStreamCallback)});
