// The ordinal table of the library's two entry points.
#include "platform/win/ordinal_table.h"
#include "shell/about/impl/about_api.h"

KX_ORDINAL_TABLE({2, "InitAboutDll", KX_ORDINAL_FN(InitAboutDll)}, {6, "ShowAboutBox", KX_ORDINAL_FN(ShowAboutBox)});
