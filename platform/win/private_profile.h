// Private profile (INI) files with the platform's semantics, for every library that keeps settings in
// "kestrix32.ini" and friends. Names of files, sections and keys compare without regard to case; only a
// line starting with ';' is a comment, so keys such as "#Name" or "@x" are keys; values lose surrounding
// blanks and one pair of enclosing quotes; lists are NUL-separated with a double NUL at the end.
// Writes keep every other byte of the file, run under an exclusive lock and replace the file by rename, so
// several processes can share one file. A file name without a folder lives in settings_root().
#pragma once

#include <string>
#include <string_view>

#include "platform/win/win_types.h"

namespace platform::win {

// section null: the section names; key null: the key names of the section; else the value, or the default
// (trailing blanks removed; null is ""). Gives the characters copied without the terminator: size - 1 when
// a value was cut, size - 2 when a list was cut (a list always ends with two NULs).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* default_value, char* buffer,
                               DWORD size, const char* file);
// The value's leading integer (blanks, sign, decimal digits; 0 when there are none), or the default when
// the key is missing or its value is empty.
UINT GetPrivateProfileIntA(const char* section, const char* key, int default_value, const char* file);
// The section's lines "key=value" (comments left out), NUL-separated, double NUL at the end.
DWORD GetPrivateProfileSectionA(const char* section, char* buffer, DWORD size, const char* file);
// key null deletes the section, value null deletes the key, else sets the value (adding section and key
// when missing). Refuses (kFalse) names and values that would change the file's structure: line breaks
// anywhere, '=' in a key, ']' in a section, or a null section.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file);

// While a batch lives, writes of this process go to the files' texts in memory and each file they changed is
// replaced once, when the last batch ends: a program writing its settings at exit copies a large file once,
// not once per key. The writers' lock of each file's folder is held from the batch's first write to it
// until the end, so no other process writes in between; this process reads what the batch wrote. A write
// within a batch answers whether it was taken; commit() whether the files were then written.
class ProfileWriteBatch {
 public:
  ProfileWriteBatch();
  ~ProfileWriteBatch();  // ends the batch, as commit() does
  ProfileWriteBatch(const ProfileWriteBatch&) = delete;
  ProfileWriteBatch& operator=(const ProfileWriteBatch&) = delete;
  bool commit();

 private:
  bool ended_ = false;
};

// The structure form of a value: two upper-case hex digits per byte of `size` bytes, then the low byte of their
// sum. kFalse, with `out` unchanged, when the key is missing or its value is not that form of `size` bytes.
BOOL GetPrivateProfileStructA(const char* section, const char* key, void* out, UINT size, const char* file);
BOOL WritePrivateProfileStructA(const char* section, const char* key, const void* data, UINT size, const char* file);

// Convenience forms for C++ callers without buffer sizes; no truncation.
std::string profile_string(std::string_view section, std::string_view key, std::string_view default_value,
                           std::string_view file);
bool profile_has_key(std::string_view section, std::string_view key, std::string_view file);

}  // namespace platform::win
