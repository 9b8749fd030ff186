/*
 * Reads and writes INI settings through the Win32 profile calls and their C++ forms. A read
 * resolves the file name and gives read_profile a callback, which looks things up in the parsed
 * text and copies the result out before it ends. Writes, the structure form included, all pass
 * through WritePrivateProfileStringA, which checks the strings and then changes the text inside
 * edit_profile. A ProfileWriteBatch only brackets such writes with begin_batch and end_batch, so
 * each begin needs exactly one end.
 */
#include "platform/win/private_profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/win/profile_cache.h"
#include "platform/win/profile_text.h"
#include "platform/win/settings_root.h"

namespace platform::win {
namespace {

using profile::LineKind;
using profile::ProfileText;

std::filesystem::path profile_path(const char* file) {
  return resolve_settings_path(file != nullptr ? std::string_view(file) : std::string_view("win.ini"));
}

DWORD copy_value(std::string_view value, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  // At most size - 1 characters are copied, to leave room for the NUL: "hello" with size 4 gives
  // "hel" and 3.
  std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
  if (n > 0) std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies NUL-separated items with a double NUL at the end; a list that does not fit is cut so that it still
// ends with two NULs, and gives size - 2.
DWORD copy_list(const std::vector<std::string>& items, char* buffer, DWORD size) {
  // Worked example: "a" and "bc" join to five characters, each item with its NUL. Size 6 holds
  // them and the closing NUL, and 5 is returned. Size 5 does not: three characters are copied, two
  // NULs follow, and 3 is returned.
  if (buffer == nullptr || size == 0) return 0;
  std::string joined;
  for (const std::string& item : items) {
    joined += item;
    joined.push_back('\0');
  }
  // An empty list still needs two NULs, so one stands in for the items; the length returned is 0
  // all the same.
  if (joined.empty()) joined.push_back('\0');
  if (joined.size() + 1 <= size) {
    std::memcpy(buffer, joined.data(), joined.size());
    buffer[joined.size()] = '\0';
    return static_cast<DWORD>(items.empty() ? 0 : joined.size());
  }
  // With a single byte there is no room for a double NUL, and size - 2 below would wrap round.
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, joined.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

bool has_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* buffer,
                               DWORD size, const char* file) {
  DWORD copied = 0;
  // Kept apart from `copied`, since an empty value or an empty list also copies 0 characters and
  // must not bring in the default.
  bool found = false;
  profile::read_profile(profile_path(file), [&](const ProfileText& text) {
    if (section == nullptr) {
      std::vector<std::string> names;
      for (const auto& s : text.sections()) names.emplace_back(s.name);
      copied = copy_list(names, buffer, size);
      found = true;
      return;
    }
    const profile::Section* s = text.find_section(section);
    // A section that does not exist gives an empty key list, not the default.
    if (key == nullptr) {
      std::vector<std::string> keys;
      if (s != nullptr)
        for (std::size_t i = s->header + 1; i < s->end; ++i)
          if (text.lines()[i].kind == LineKind::Entry) keys.emplace_back(text.lines()[i].name);
      copied = copy_list(keys, buffer, size);
      found = true;
      return;
    }
    if (s != nullptr)
      if (const profile::Line* line = text.find_entry(*s, key)) {
        copied = copy_value(profile::unquote(line->value), buffer, size);
        found = true;
      }
  });
  if (found) return copied;
  std::string_view def = default_value != nullptr ? std::string_view(default_value) : std::string_view();
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return copy_value(def, buffer, size);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, int default_value, const char* file) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(default_value);
  // Holds a copy, so nothing refers to the profile's text once the callback has ended. No value
  // and an empty value both lead to the default.
  std::optional<std::string> value;
  profile::read_profile(profile_path(file), [&](const ProfileText& text) {
    const profile::Section* s = text.find_section(section);
    if (const profile::Line* line = s != nullptr ? text.find_entry(*s, key) : nullptr)
      value.emplace(profile::unquote(line->value));
  });
  if (!value || value->empty()) return static_cast<UINT>(default_value);
  std::string_view v = *value;
  std::size_t i = 0;
  while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
  bool negative = false;
  // One sign at most is consumed; `negative` is set only for '-'.
  if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
  // Unsigned arithmetic wraps without undefined behaviour: "4294967297" gives 1. Digits stop at
  // the first other character, so "12ab" gives 12 and "0x10" gives 0. "-5" comes back as
  // 4294967291, which is -5 once cast to int.
  std::uint32_t result = 0;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i)
    result = result * 10u + static_cast<std::uint32_t>(v[i] - '0');
  return negative ? 0u - result : result;
}

DWORD GetPrivateProfileSectionA(const char* section, char* buffer, DWORD size, const char* file) {
  std::vector<std::string> lines;
  if (section != nullptr) {
    profile::read_profile(profile_path(file), [&](const ProfileText& text) {
      const profile::Section* s = text.find_section(section);
      if (s == nullptr) return;
      for (std::size_t i = s->header + 1; i < s->end; ++i) {
        const profile::Line& line = text.lines()[i];
        if (line.kind != LineKind::Entry) continue;
        // The raw line is searched because the parsed value alone cannot tell "key=" from a bare
        // "key"; the first keeps its '=' in the list, the second is listed as the name only.
        std::string_view raw(text.text().data() + line.begin, line.end - line.begin);
        bool has_eq = raw.find('=') != std::string_view::npos;
        lines.push_back(std::string(line.name) + (has_eq ? "=" + std::string(line.value) : std::string()));
      }
    });
  }
  return copy_list(lines, buffer, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file) {
  if (section == nullptr) return kFalse;
  std::string_view sec(section);
  // A line break would start a new line in the file, and a ']' would end the section header early,
  // so the text would be read back as something else.
  if (has_break(sec) || sec.find(']') != std::string_view::npos) return kFalse;
  if (key != nullptr) {
    std::string_view k(key);
    if (has_break(k) || k.find('=') != std::string_view::npos) return kFalse;
  }
  if (value != nullptr && has_break(value)) return kFalse;

  std::string_view name = file != nullptr ? std::string_view(file) : std::string_view("win.ini");
  bool plain = name.find_first_of("/\\") == std::string_view::npos;
  // Only a name without a folder lives in the settings root, so only then must the root exist
  // before the path is resolved. For a name with a folder nothing is created here.
  if (plain && !ensure_settings_root()) return kFalse;
  return profile::edit_profile(
             resolve_settings_path(name).parent_path(), [&] { return resolve_settings_path(name); },
             [&](ProfileText& text) {
               // The order matters: a null key deletes the whole section, whatever the value is,
               // so it is tested before the null value that deletes one key.
               if (key == nullptr) return text.delete_section(sec);
               if (value == nullptr) return text.delete_key(sec, key);
               return text.set_value(sec, key, value);
             })
             ? kTrue
             : kFalse;
}

ProfileWriteBatch::ProfileWriteBatch() { profile::begin_batch(); }

ProfileWriteBatch::~ProfileWriteBatch() {
  // The result of the write is lost here; a caller who must know whether the files were written
  // calls commit() first.
  if (!ended_) profile::end_batch();
}

bool ProfileWriteBatch::commit() {
  // A later call answers true without ending anything, so only the first commit's answer tells
  // about the files.
  if (ended_) return true;
  // Set before the batch ends, so that the destructor cannot end it a second time.
  ended_ = true;
  return profile::end_batch();
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

BOOL GetPrivateProfileStructA(const char* section, const char* key, void* out, UINT size, const char* file) {
  if (section == nullptr || key == nullptr || out == nullptr) return kFalse;
  // A string_view cannot be made from a null pointer, so the default file name is put in here. A
  // missing key gives "", whose length can never match the form, since even size 0 needs two
  // digits.
  const std::string text = profile_string(section, key, "", file != nullptr ? file : "win.ini");
  // The cast makes the sum in size_t, so a large size does not wrap in 32 bits.
  if (text.size() != 2 * std::size_t{size} + 2) return kFalse;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  unsigned sum = 0;
  // Runs once more than there are bytes: the last pair is the checksum. For the bytes 01 and FF
  // the text is "01FF00", as their sum 0x100 has the low byte 00.
  for (std::size_t i = 0; i <= size; ++i) {
    const int hi = hex_value(text[2 * i]), lo = hex_value(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return kFalse;
    const auto b = static_cast<std::uint8_t>(hi << 4 | lo);
    if (i == size) {
      if (b != (sum & 0xFF)) return kFalse;
    } else {
      // Bytes are gathered aside and copied out only after the checksum matches, so a bad digit
      // near the end leaves `out` untouched.
      bytes.push_back(b);
      sum += b;
    }
  }
  if (size > 0) std::memcpy(out, bytes.data(), size);
  return kTrue;
}

BOOL WritePrivateProfileStructA(const char* section, const char* key, const void* data, UINT size, const char* file) {
  // Null data is allowed with size 0; the text is then just the checksum "00", which reads back as
  // a valid empty structure.
  if (data == nullptr && size > 0) return kFalse;
  static const char* digits = "0123456789ABCDEF";
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::string text;
  text.reserve(2 * std::size_t{size} + 2);
  unsigned sum = 0;
  for (UINT i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
    sum += bytes[i];
  }
  // Only the low eight bits of the sum are written, high digit first, the same part that the
  // reader compares.
  text += digits[(sum >> 4) & 15];
  text += digits[sum & 15];
  return WritePrivateProfileStringA(section, key, text.c_str(), file);
}

std::string profile_string(std::string_view section, std::string_view key, std::string_view default_value,
                           std::string_view file) {
  std::optional<std::string> value;
  profile::read_profile(resolve_settings_path(file), [&](const ProfileText& text) {
    if (const profile::Section* s = text.find_section(section))
      if (const profile::Line* line = text.find_entry(*s, key)) value.emplace(profile::unquote(line->value));
  });
  // A key that is present but empty gives "" here, not the default.
  if (value) return *value;
  while (!default_value.empty() && default_value.back() == ' ') default_value.remove_suffix(1);
  return std::string(default_value);
}

// Tells an empty value from a missing key, which profile_string with an empty default cannot.
bool profile_has_key(std::string_view section, std::string_view key, std::string_view file) {
  bool found = false;
  profile::read_profile(resolve_settings_path(file), [&](const ProfileText& text) {
    const profile::Section* s = text.find_section(section);
    found = s != nullptr && text.find_entry(*s, key) != nullptr;
  });
  return found;
}

}  // namespace platform::win
