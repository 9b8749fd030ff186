/*
 * Computes sizes, positions, ids and texts for the program popup without keeping any state. The
 * two id conversions are inverses, mapping 60000..60050 to 32512..32562 and refusing values
 * outside. menu_hint builds its texts with fill_insert.
 */
#include "shell/shellcfg/core/sibling_menu_layout.h"

#include <algorithm>
#include <cstring>

namespace shellcfg {

int to_toolkit_id(UINT command_id) {
  if (!is_program_id(command_id)) return -1;
  return kToolkitIdBase + static_cast<int>(command_id - kFirstProgramId);
}

std::optional<UINT> from_toolkit_id(int toolkit_id) {
  if (toolkit_id < kToolkitIdBase || toolkit_id > kToolkitIdBase + static_cast<int>(kMaxMenuEntries) - 1)
    return std::nullopt;
  return kFirstProgramId + static_cast<UINT>(toolkit_id - kToolkitIdBase);
}

MenuMeasure measure_menu_item(const std::vector<int>& widths, int h, int cached) {
  int widest = 0;
  for (int w : widths) widest = std::max(widest, w);
  // A widest text of 100 with h 16 and nothing cached gives 128 by 20.
  return {std::max(cached, widest + h + 12), h + 4};
}

MenuItemLayout layout_menu_item(const RECT& item, int h, bool selected) {
  MenuItemLayout l;
  l.icon = {item.left + 3, item.top + 2};
  l.text = {l.icon.x + h + 6, item.top, item.right - 3, item.bottom - 2};
  l.selected = selected;
  return l;
}

std::optional<std::size_t> menu_char_index(unsigned c, std::size_t count) {
  // With three entries "3" gives index 2, while "0" and "4" give nullopt.
  if (c < '1' || c - 48 > count) return std::nullopt;
  return c - 49;
}

// Fills only the first "%s" and turns "%%" into "%". The insert is not scanned, so a "%" in a
// program name stays as it is.
std::string fill_insert(std::string_view format, std::string_view insert) {
  std::string out;
  bool done = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (!done && format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      out.append(insert);
      ++i;
      done = true;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out.push_back('%');
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

std::string menu_hint(std::uint32_t wparam, const std::vector<std::string>& names, const HintTexts& texts) {
  const UINT id = wparam & 0xFFFF;
  const UINT flags = wparam >> 16;
  // Tested first because for a popup the low word is a menu position, not a command id.
  if (flags & 0x10) return fill_insert(texts.run_other, texts.family);
  if (id >= kFirstProgramId && id < kFirstProgramId + std::min(names.size(), kMaxMenuEntries))
    return fill_insert(texts.run_program, names[id - kFirstProgramId]);
  return {};
}

std::size_t copy_to_buffer(std::string_view text, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  // One byte is kept for the terminator; longer text is cut.
  const std::size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

}  // namespace shellcfg
