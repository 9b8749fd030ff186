// klcGetInfo and klcGetVERSIONINFO: product information from the calling module's version block.
#include <cstring>

#include "platform/win/private_profile.h"
#include "shell/shellcfg/core/font_spec.h"
#include "shell/shellcfg/core/module_section.h"
#include "shell/shellcfg/core/sibling_menu_layout.h"
#include "shell/shellcfg/shellcfg_api.h"
#include "shell/shellcfg/impl/shellcfg_state.h"
#include "shell/shellcfg/impl/shellcfg_strings.h"

namespace shellcfg {

namespace {
constexpr std::size_t kVersionTextBuffer = 260;  // what hosts give klcGetVERSIONINFO for a text
}

// Created on the first call; later calls return the same object.
LibraryState& state() {
  // Never destroyed: the library's end still reads it after static objects are gone.
  static auto* s = new LibraryState;
  return *s;
}

// The file name is kept even when no block could be read, so that callers can name the file in
// their message. `block` stays empty if the module has no file name.
ModuleBlock module_version_block(HINSTANCE instance) {
  ModuleBlock m;
  m.file = platform::win::module_file_name(instance);
  if (!m.file.empty()) m.block = read_module_section(m.file, kVersionSectionName);
  return m;
}

// The interface font goes into read_product_info() along with the block.
bool fill_product_info(HINSTANCE instance, ProductInfoRecord& record) {
  const ModuleBlock m = module_version_block(instance);
  const LOGFONTA font = font_from_spec(text(kStrInterfaceFont), screen_pixels_per_inch());
  // The span views the bytes held by `m`, which must stay alive until the record is read. A
  // missing block becomes an empty span, so it shares the error path below.
  const std::span<const std::uint8_t> bytes =
      m.block ? std::span<const std::uint8_t>(*m.block) : std::span<const std::uint8_t>{};
  if (read_product_info(bytes, font, record) != ProductInfoError::None) {
    show_message(kMsgNoVersion, MB_ICONHAND, m.file);
    return false;
  }
  return true;
}

// The first caller's module fixes the name for the whole process; later calls ignore `instance`.
// If the block, its parsing or its translation fails, language 1033 is used, and that result is
// cached too.
const std::string& section_name_for(HINSTANCE instance) {
  auto& s = state();
  if (!s.section_name) {
    std::uint32_t language = 1033;
    const ModuleBlock m = module_version_block(instance);
    if (m.block)
      if (const auto root = parse_version_block(*m.block))
        if (const auto t = first_translation(*root)) language = t->first;
    s.section_name = sibling_section_name(language);
  }
  return *s.section_name;
}

KeyValueList read_program_list(const std::string& file, const std::string& section) {
  KeyValueList list;
  // The whole key list, however long: grow the buffer until the list is not cut.
  std::vector<char> keys(4096);
  while (true) {
    // A null key name asks for all key names, each ended by a zero, with one more zero after the
    // last.
    const DWORD n = platform::win::GetPrivateProfileStringA(section.c_str(), nullptr, "", keys.data(),
                                                            static_cast<DWORD>(keys.size()), file.c_str());
    // A cut list returns the buffer size less 2: with 4096 bytes that is 4094, and 4094 + 2 is not
    // below 4096, so the buffer doubles to 8192. Once it has passed 16 MB the list is taken as it
    // is.
    if (n + 2 < keys.size() || keys.size() > (1u << 24)) break;
    keys.resize(keys.size() * 2);
  }
  // Steps from key to key over each terminating zero; the empty string ends the list, so a missing
  // section gives no entries.
  for (const char* k = keys.data(); *k != '\0'; k += std::strlen(k) + 1)
    list.emplace_back(k, platform::win::profile_string(section, k, "", file));
  return list;
}

}  // namespace shellcfg

using namespace shellcfg;

// Returns the length of the named string, or 0 on failure. Type 1 stores the text and type 2 its
// leading number; another type stores nothing but still returns the length. A nonzero `quiet`
// suppresses the message box.
extern "C" __attribute__((visibility("default"))) DWORD klcGetVERSIONINFO(HINSTANCE instance, const char* name,
                                                                          void* output, int type, int quiet) {
  if (name == nullptr || output == nullptr) return 0;
  const ModuleBlock m = module_version_block(instance);
  // The parsed nodes view the bytes in `m`, so `m` has to outlive `root`.
  const auto root = m.block ? parse_version_block(*m.block) : std::nullopt;
  const auto value = root ? read_version_string(*root, name) : std::nullopt;
  if (!value) {
    if (quiet == 0) show_message(kMsgNoVersion, 0, m.file);
    return 0;
  }
  if (type == 1) {
    copy_to_buffer(value->text, static_cast<char*>(output), kVersionTextBuffer);
  } else if (type == 2) {
    const std::int32_t v = leading_decimal(value->text);
    // Copied bytewise because `output` is untyped and need not be aligned for an integer.
    std::memcpy(output, &v, sizeof v);
  }
  return value->length;
}

// `code` selects what is written to `output` and what the result means: a length for 100, a size
// in bytes for 200, success or failure for 800. An unknown code or a null output gives 0.
extern "C" __attribute__((visibility("default"))) LONG klcGetInfo(HINSTANCE instance, int code, void* output) {
  if (output == nullptr) return 0;
  switch (code) {
    case 100: {
      const std::string& name = section_name_for(instance);
      // The terminating zero is copied but not counted: a name of 8 characters writes 9 bytes and
      // returns 8.
      std::memcpy(output, name.c_str(), name.size() + 1);
      return static_cast<LONG>(name.size());
    }
    case 200: {
      std::vector<std::uint8_t> bytes;
      platform::win::encode(bytes, font_from_spec(text(kStrInterfaceFont), screen_pixels_per_inch()));
      std::memcpy(output, bytes.data(), kLogFontSize);
      return static_cast<LONG>(kLogFontSize);
    }
    case 800: {
      ProductInfoRecord record;
      const bool ok = fill_product_info(instance, record);
      const auto bytes = encode_product_info(record);
      // The record is written even when reading failed, so the caller's buffer is overwritten in
      // both cases and only the result tells them apart.
      std::memcpy(output, bytes.data(), kProductInfoRecordSize);
      return ok ? 1 : 0;
    }
    default: return 0;
  }
}
