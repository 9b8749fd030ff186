/*
 * Answers string ids from a sorted constant table of English texts, or from whichever table has
 * been installed in its place. A load goes through LoadAppString() to the table in force, whose
 * Load() reports an unknown id as nullopt; only then does that become an empty string. The
 * built-in table is searched by halving, so its order is checked at compile time. The one piece of
 * changeable state is the pointer to the installed table. Markers such as %1 and %d leave here
 * unexpanded.
 */
#include "engine/support/app_strings.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine {
namespace {

struct StringEntry {
  std::uint32_t id;
  const char* text;
};

// Sorted by id.
constexpr StringEntry kEnglishStrings[] = {
    {8000,
     "This operation will permanently remove the thumbnail from the PresetShelf. Are you sure you want "
     "to proceed?"},
    {8001, "Your system resources are insufficient to complete the operation. (%1)"},
    {8002, "An internal error has occurred. Please contact our technical support for help. (%1)"},
    {8003, "An error occurred in the DirectDraw or Direct3D components. (%1, %2)"},
    {8004,
     "Failure to initialize the DirectDraw component. Possibly because of insufficient system resources "
     "or an error in the DirectDraw driver. (%1,%2)"},
    {8005, "Failure to allocate memory to the image buffer. (%1, %2)"},
    {8006, "Failure to run the Direct3D component. (%1, %2)"},
    {8007, "Unable to find a D3D driver compatible with this display mode."},
    {8008, "This program requires at least a 16-bit color display mode to run."},
    {8009, "Unable to create file %1."},
    {8010, "Unable to write to file %1."},
    {8011, "Unable to open file %1."},
    {8012, "File %1 is not a BMP file."},
    {8013, "ZINNIA 3D does not support the compression feature in %1."},
    {8014, "The current data is not supported by ZINNIA 3D. Please change to 24-bit and try again."},
    {8015, "This operation is not supported by ZINNIA 3D."},
    {8016, "A memory error has occurred."},
    {8017, "Unable to continue as the font is not a TrueType font."},
    {8018, "Unable to get the TrueType font outline data."},
    {8019, "An error has occurred with the Direct3D component."},
    {8020, "Unable to decompose the geometry data for the character '%1' in \"%2\" font."},
    {8021, "Unable to initialize the font data."},
    {8022, "Unable to handle the complex geometry of the font's shape."},
    {8023, "Unable to continue as the text's polygons are too complex."},
    {8024, "An error occurred during geometry conversion."},
    {8025, "The file name %1 does not specify a supported file type (bmp, jpg or gif)."},
    {8026, "The specified size is too large for the screen."},
    {8027, "Unable to set the specified size."},
    {8028, "Please input an integer between %1 and %2."},
    {8029, "The specified size is incorrect or too small."},
    {8030, "The file %1 is either corrupted or not a .Z3D file."},
    {8031, " \"%1\" font is not installed on your system, and will be substituted with \"Arial\"."},
    {8032, "No text entered."},
    {8033, "Please input a number between 1 and 30."},
    {8034,
     "This animation may be slow as it includes a change in Style from the first to the last frame.\n\n"
     "Hint: You can speed up the animation by selecting the frame with the style you want, and then "
     "copying and pasting it to the other."},
    {8035,
     "Unable to create or write to file %1.\nNote: Some AVI codecs are not able to compress frames if its "
     "width is not in multiple of 8 or larger than 640x480."},
    {kIdsProgressFormat, "Processing... (%d %% completed)"},
    {kIdsProgressHint, "please wait. Press ESC to abort."},
    {kIdsIdlePrompt, "For Help, press F1"},
};

// Compares neighbours with >=, so an equal pair fails as well as a falling one: of two rows with
// the same id the search would reach only the first. Gaps, as between 8035 and 9105, are fine.
constexpr bool SortedById() {
  for (std::size_t i = 1; i < std::size(kEnglishStrings); ++i)
    if (kEnglishStrings[i - 1].id >= kEnglishStrings[i].id) return false;
  return true;
}
static_assert(SortedById());

class EnglishStrings final : public AppStringTable {
 public:
  std::optional<std::string> Load(std::uint32_t id) const override {
    // Finds the first row whose id is not below the one asked for. For 8040 that is the 9105 row,
    // so the id must still be compared; above 57345 it is the end, which must be ruled out before
    // the row is read.
    auto it = std::lower_bound(std::begin(kEnglishStrings), std::end(kEnglishStrings), id,
                               [](const StringEntry& e, std::uint32_t v) { return e.id < v; });
    if (it == std::end(kEnglishStrings) || it->id != id) return std::nullopt;
    return std::string(it->text);
  }
};

const EnglishStrings kBuiltIn;
// Not owned. Null stands for the built-in table, so loading works before anything is installed.
const AppStringTable* gTable = nullptr;

}  // namespace

const AppStringTable& BuiltInAppStrings() { return kBuiltIn; }

void SetAppStringTable(const AppStringTable* table) { gTable = table; }

// An installed table replaces the built-in one and is not merged with it: an id it lacks gives an
// empty string even where an English text exists. A table that only adds ids can pass the others
// on to BuiltInAppStrings().
std::string LoadAppString(std::uint32_t id) {
  const AppStringTable& table = gTable ? *gTable : kBuiltIn;
  return table.Load(id).value_or(std::string());
}

}  // namespace engine
