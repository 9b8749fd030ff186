/*
 * Emulates a small part of the Windows registry on top of private profile files, one file per
 * supported root, with the subkey as section and each value as an entry. Opening a key hands out a
 * number that maps to a file and section; setting and querying translate that number back and go
 * through the profile functions. Values are stored as text with a type prefix, which the query
 * decodes again. The handle table is shared by all threads under one mutex, while the values
 * themselves live only in the files.
 */
#include "platform/win/registry_values.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/win/private_profile.h"

namespace platform::win {
namespace {

struct OpenKey {
  std::string file;
  std::string path;
};

std::mutex g_lock;
std::map<HKEY, OpenKey> g_keys;
HKEY g_next = 0x1000;

const char* file_of(HKEY root) {
  switch (root) {
    case HKEY_LOCAL_MACHINE: return "registry_HKLM.ini";
    case HKEY_CURRENT_USER: return "registry_HKCU.ini";
    default: return nullptr;
  }
}

// Copies the entry out, so callers do their file access without the mutex and a concurrent close
// cannot pull the strings away.
bool lookup(HKEY key, OpenKey& out) {
  std::lock_guard guard(g_lock);
  auto it = g_keys.find(key);
  if (it == g_keys.end()) return false;
  out = it->second;
  return true;
}

LONG open_key(HKEY root, const char* subkey, HKEY* key) {
  if (key == nullptr || subkey == nullptr) return ERROR_INVALID_PARAMETER;
  *key = 0;
  const char* file = file_of(root);
  if (file == nullptr) return ERROR_INVALID_HANDLE;
  // A section name cannot hold a bracket or a line break.
  for (const char* p = subkey; *p; ++p)
    if (*p == '[' || *p == ']' || *p == '\n' || *p == '\r') return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(g_lock);
  *key = g_next++;
  g_keys[*key] = OpenKey{file, subkey};
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyExA(HKEY root, const char* subkey, HKEY* key) { return open_key(root, subkey, key); }

LONG RegOpenKeyExA(HKEY root, const char* subkey, HKEY* key) {
  LONG r = open_key(root, subkey, key);
  if (r != ERROR_SUCCESS) return r;
  OpenKey k;
  // open_key has already released the mutex, which is not recursive, so lookup and RegCloseKey can
  // take it again here.
  lookup(*key, k);
  char names[4];
  // A null entry name asks for the section's key names; four bytes suffice because only empty or
  // not matters. A key created but never given a value therefore counts as not found.
  if (GetPrivateProfileStringA(k.path.c_str(), nullptr, "", names, sizeof names, k.file.c_str()) == 0) {
    RegCloseKey(*key);
    *key = 0;
    return ERROR_FILE_NOT_FOUND;
  }
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard guard(g_lock);
  return g_keys.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
  OpenKey k;
  if (!lookup(key, k)) return ERROR_INVALID_HANDLE;
  // The profile parser splits at the first '=', so a name such as "a=b" would come back as key
  // "a".
  if (name == nullptr || *name == '\0' || std::strchr(name, '=') || data == nullptr) return ERROR_INVALID_PARAMETER;
  std::string value;
  if (type == REG_DWORD && size == 4) {
    DWORD v;
    std::memcpy(&v, data, 4);
    char b[24];
    // 255 becomes "dword:000000ff", which the query parses back as base 16.
    std::snprintf(b, sizeof b, "dword:%08x", unsigned(v));
    value = b;
  } else if (type == REG_SZ) {
    const char* t = static_cast<const char*>(data);
    // Stops at the first NUL or at size, so the data need not be terminated.
    value = "sz:" + std::string(t, strnlen(t, size));
    if (value.find_first_of("\r\n") != std::string::npos) return ERROR_INVALID_PARAMETER;
  } else {
    return ERROR_INVALID_PARAMETER;
  }
  return WritePrivateProfileStringA(k.path.c_str(), name, value.c_str(), k.file.c_str()) ? ERROR_SUCCESS
                                                                                         : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD* type, void* data, DWORD* size) {
  OpenKey k;
  if (!lookup(key, k)) return ERROR_INVALID_HANDLE;
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  char text[1024];
  GetPrivateProfileStringA(k.path.c_str(), name, "", text, sizeof text, k.file.c_str());
  std::string v = text;
  DWORD t = 0;
  std::string bytes;
  if (v.rfind("dword:", 0) == 0) {
    t = REG_DWORD;
    DWORD n = DWORD(std::strtoul(v.c_str() + 6, nullptr, 16));
    bytes.assign(reinterpret_cast<const char*>(&n), 4);
  } else if (v.rfind("sz:", 0) == 0) {
    t = REG_SZ;
    bytes = v.substr(3);
    // The terminator counts in the reported size: "sz:abc" yields 4 bytes.
    bytes.push_back('\0');
  } else {
    return ERROR_FILE_NOT_FOUND;
  }
  if (type) *type = t;
  if (size == nullptr) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  // The caller's capacity is saved before the needed size overwrites it, so ERROR_MORE_DATA still
  // tells how much to allocate.
  DWORD room = *size;
  *size = DWORD(bytes.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (room < bytes.size()) return ERROR_MORE_DATA;
  std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

}  // namespace platform::win
