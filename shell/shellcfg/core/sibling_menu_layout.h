// Geometry and keyboard rules of the "&Switch" popup: item measure, where icon and text are drawn, the
// menu character (digits pick programs), the hint text of a menu selection, and the mapping of the
// library's command ids 60000..60050 to toolkit ids below 0x7FFF. Pure functions the wx adapter calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"

namespace shellcfg {

constexpr UINT kFirstProgramId = 60000;
constexpr UINT kLastProgramId = 60050;
constexpr std::size_t kMaxMenuEntries = kLastProgramId - kFirstProgramId + 1;
// Host message 0x0629 offers at most this many menus.
constexpr std::size_t kMaxHostMenus = 10;
constexpr UINT kHostMenusMessage = 0x0629;

inline bool is_program_id(UINT id) { return id >= kFirstProgramId && id <= kLastProgramId; }

// Toolkit ids: wx menu ids must stay below 0x7FFF.
constexpr int kToolkitIdBase = 0x7F00;
int to_toolkit_id(UINT command_id);  // -1 outside 60000..60050
std::optional<UINT> from_toolkit_id(int toolkit_id);

// Item measure. h is the menu font's text height plus external leading.
struct MenuMeasure {
  int width = 0;
  int height = 0;
};
// Width: the widest entry text measured without its last character, plus h plus 12, never less than the
// width found before (`cached`); height h + 4.
MenuMeasure measure_menu_item(const std::vector<int>& text_widths_without_last_char, int h, int cached);

struct MenuItemLayout {
  POINT icon;     // top-left of the (h-2)-square icon
  RECT text;      // drawn vertically centred
  bool selected;  // highlight brush and highlight-text colour
};
MenuItemLayout layout_menu_item(const RECT& item, int h, bool selected);

// Menu character c in a popup of `count` items: the item index to execute ("1" picks index 0), or nullopt
// when the character goes to the host.
std::optional<std::size_t> menu_char_index(unsigned c, std::size_t count);
// The window procedure's answer for an executed item: index in the low word, 2 (execute) in the high word.
inline std::uint32_t menu_char_result(std::size_t index) {
  return (2u << 16) | static_cast<std::uint32_t>(index & 0xFFFF);
}

// Hint of a menu selection (WM_MENUSELECT's wParam): the popup flag 0x10 in the high word gives
// "Run other <family> programs."; a program id gives "Run the <name> program."; anything else no hint.
struct HintTexts {
  std::string run_other;    // string 10009, "%s" for the family name
  std::string family;       // string 10000
  std::string run_program;  // string 10008, "%s" for the program name
};
std::string menu_hint(std::uint32_t wparam, const std::vector<std::string>& entry_names, const HintTexts& texts);

// Copies a text into a caller's buffer of `size` bytes, always terminated; returns the length copied.
std::size_t copy_to_buffer(std::string_view text, char* buffer, std::size_t size);

// "%s" filled with one insert (the only form the library's texts use).
std::string fill_insert(std::string_view format, std::string_view insert);

}  // namespace shellcfg
