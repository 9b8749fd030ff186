#include "plugins/flicplug/flicplug_strings.h"

namespace flicplug {
namespace {

constexpr platform::win::StringEntry kEnglish[] = {
    {1, "fli"},
    {2, "AutoDesk Animation Files"},
    {9, "flc"},
    {10, "AutoDesk Animation Files"},
    {11, "flx"},
    {12, "AutoDesk 16-bit Animation Files"},
    {13, "KESTRIX32.INI"},
    {15, "UseCommPal"},
    {16, "CommPal"},
    {17, "CustomPalFile"},
    {18, "VIO.HLP>D"},
    {100, "3-3-2 (bits)"},
    {101, "6-6-6 (levels)"},
    {102, "6-7-6 (levels)"},
    {103, "Optimized"},
    {104, "Animation Default"},
    {105, "Active_%s_FLC"},
    {106, "%s_%s_FLC"},
    {7000, "Unable to read video data."},
    {7001, "This file is invalid."},
    {7003, "Unable to create an optimized-palette temp file."},
    {7004, "Unable to open the optimized-palette temp file."},
    {7005, "Unable to read the optimized-palette temp file."},
};

constexpr platform::win::StringLanguage kLanguages[] = {{"en", kEnglish}};

}  // namespace

const platform::win::StringTable kStrings{kLanguages};

}  // namespace flicplug
