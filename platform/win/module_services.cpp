/*
 * Maps Win32-style module calls onto the dynamic loader. Path queries walk the loaded objects to
 * find the one that holds an address, and fall back to the executable's path. Loading, and binding
 * by name or by ordinal, go through dlopen and dlsym, and the reason for a failure is left in a
 * per-thread string. That string is the only state kept here; handles belong to the caller, who
 * gives them back with FreeLibrary.
 */
#include "platform/win/module_services.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform::win {
namespace {

// Per thread, so it must be read on the thread whose call failed. Success does not clear it, so it
// means something only right after a failure. LoadLibraryA and GetProcAddress refuse null
// arguments without setting it.
thread_local std::string g_last_error;

struct Search {
  std::uintptr_t address = 0;
  bool found = false;
  bool main_program = false;
  std::string name;
};

// Finds the loaded object whose segments hold the address; the program itself has an empty name here.
int find_object(dl_phdr_info* info, std::size_t, void* data) {
  auto* s = static_cast<Search*>(data);
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    // The range is half open and uses the size in memory, not in the file, so addresses in
    // zero-initialised data are found too.
    if (s->address >= start && s->address < start + ph.p_memsz) {
      s->found = true;
      s->name = info->dlpi_name != nullptr ? info->dlpi_name : "";
      s->main_program = s->name.empty();
      // A nonzero answer ends dl_iterate_phdr's walk; 0 goes on to the next object.
      return 1;
    }
  }
  return 0;
}

}  // namespace

std::string executable_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string module_file_name(HINSTANCE instance) {
  if (instance == nullptr) return executable_path();
  Search s;
  s.address = reinterpret_cast<std::uintptr_t>(instance);
  dl_iterate_phdr(&find_object, &s);
  // An address that no loaded object holds is answered like one in the program itself.
  if (!s.found || s.main_program) return executable_path();
  std::error_code ec;
  // The loader reports the name the library was loaded by, which may be relative or go through
  // links. If it cannot be resolved, that name is given as it is.
  std::filesystem::path canonical = std::filesystem::weakly_canonical(s.name, ec);
  return ec ? s.name : canonical.string();
}

DWORD GetModuleFileNameA(HINSTANCE instance, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::string name = module_file_name(instance);
  // One byte is kept for the NUL: with size 5, "/a/bcd" is cut to "/a/b" and 4 is returned. The
  // zero size refused above would make size - 1 wrap round.
  std::size_t n = name.size() < size - 1 ? name.size() : size - 1;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

std::string module_directory(HINSTANCE instance) {
  std::string name = module_file_name(instance);
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string("./") : name.substr(0, slash + 1);
}

HMODULE LoadLibraryA(const char* path) {
  if (path == nullptr) return nullptr;
  ::dlerror();
  void* h = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) {
    // The loader's text is copied at once, because a later dl call may overwrite it.
    const char* e = ::dlerror();
    g_last_error = e != nullptr ? e : "cannot load";
    return nullptr;
  }
  // A library whose set-up at process attach failed refuses the load, as DllMain's FALSE does.
  using Attach = int (*)();
  // The hook is optional: a library without it loads normally, and only an answer of 0 closes it
  // again.
  if (auto attach = reinterpret_cast<Attach>(::dlsym(h, "kx_process_attach")); attach != nullptr && attach() == 0) {
    ::dlclose(h);
    g_last_error = "the library's set-up failed";
    return nullptr;
  }
  return h;
}

BOOL FreeLibrary(HMODULE module) { return module != nullptr && ::dlclose(module) == 0 ? kTrue : kFalse; }

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  ::dlerror();
  void* sym = ::dlsym(module, name);
  if (sym == nullptr) {
    const char* e = ::dlerror();
    g_last_error = e != nullptr ? e : "no such entry point";
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(sym);
}

const KxOrdinalTable* module_ordinal_table(HMODULE module) {
  if (module == nullptr) return nullptr;
  ::dlerror();
  return static_cast<const KxOrdinalTable*>(::dlsym(module, KX_ORDINAL_TABLE_NAME));
}

FARPROC GetProcAddressOrdinal(HMODULE module, std::uint32_t ordinal) {
  const KxOrdinalTable* table = module_ordinal_table(module);
  if (table == nullptr || table->entries == nullptr) {
    g_last_error = "module has no ordinal table";
    return nullptr;
  }
  // A linear search, so the entries need no order; if an ordinal occurs twice, the first one wins.
  for (std::uint32_t i = 0; i < table->count; ++i)
    if (table->entries[i].ordinal == ordinal) return table->entries[i].function;
  g_last_error = "no entry point with ordinal " + std::to_string(ordinal);
  return nullptr;
}

std::string last_module_error() { return g_last_error; }

}  // namespace platform::win
