// Option sets in the settings file, GetSaveOptionInfo, FreeSaveOptionInfo, GetExtraSavePSPG and the
// active-option copies.
#include "plugins/flicplug/flic_save_options.h"

#include <cstdio>
#include <cstring>

#include "platform/core/handle_table.h"
#include "platform/win/module_services.h"
#include "platform/win/private_profile.h"
#include "plugins/flicplug/codec/flic_format.h"
#include "plugins/flicplug/flic_operations.h"
#include "plugins/flicplug/flic_palette_page.h"
#include "plugins/flicplug/flicplug_state.h"
#include "plugins/flicplug/flicplug_strings.h"

namespace flicplug {

using namespace platform::win;

namespace {

// The text named by id is the printf format and must hold as many %s as names are passed: one when
// b is null, otherwise two. A result longer than the buffer is cut.
std::string format_section(unsigned id, const std::string& a, const std::string* b) {
  std::string fmt = kStrings.text(id);
  char out[kPathChars * 2];
  if (b) std::snprintf(out, sizeof out, fmt.c_str(), a.c_str(), b->c_str());
  else std::snprintf(out, sizeof out, fmt.c_str(), a.c_str());
  return out;
}

// A value outside the range is moved to its nearer end: with 0 to 4, 9 gives 4. An empty key text
// skips the file and gives def.
std::int32_t read_clamped(const std::string& section, unsigned key_id, int def, int lo, int hi) {
  std::string key = kStrings.text(key_id);
  if (key.empty()) return def;
  std::string file = settings_file();
  int v = static_cast<int>(GetPrivateProfileIntA(section.c_str(), key.c_str(), def, file.c_str()));
  return v < lo ? lo : (v > hi ? hi : v);
}

void fill_output_header(FlcFormatPair& pair, int width, int height, int depth) {
  BITMAPINFOHEADER& h = pair.output.bmiHeader;
  h = BITMAPINFOHEADER{};
  h.biWidth = width;
  h.biHeight = height;
  h.biBitCount = static_cast<WORD>(depth);
  // The product is formed in 64 bits and then cut to the field's 32; 320 x 200 at 8 bits gives 320
  // * 200 = 64000.
  h.biSizeImage = static_cast<DWORD>(dib_stride(width, depth) * static_cast<std::uint64_t>(height));
  h.biClrUsed = depth == 8 ? 256 : 0;
}

// to_active gives the direction: from the named set to the active section, or back. The settings
// file is switched first, as read_options and write_options take it from settings_file(), and it
// stays switched even when a null set_name ends the call with 0.
std::int32_t copy_set(const char* path, const char* set_name, const char* program_name, bool to_active) {
  set_settings_file(path);
  if (set_name == nullptr) return 0;
  std::string program = program_name ? program_name : "";
  std::string named = named_section(set_name, program), active = active_section(program);
  PaletteOptions o = read_options(to_active ? named : active);
  return write_options(to_active ? active : named, o);
}

}  // namespace

std::string active_section(const std::string& program) { return format_section(kStrActiveSection, program, nullptr); }
std::string named_section(const std::string& set, const std::string& program) {
  return format_section(kStrNamedSection, set, &program);
}

// Keys absent from the file give the switch on, choice 0 and an empty palette file.
PaletteOptions read_options(const std::string& section) {
  PaletteOptions o;
  o.use_common_palette = read_clamped(section, kStrKeyUseCommPal, 1, 0, 1);
  o.palette_choice = static_cast<std::int16_t>(read_clamped(section, kStrKeyCommPal, 0, 0, 4));
  std::string key = kStrings.text(kStrKeyCustomPalFile);
  if (!key.empty()) {
    char buf[kPathChars];
    std::string file = settings_file();
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buf, sizeof buf, file.c_str());
    o.custom_palette_file = buf;
  }
  return o;
}

std::int32_t write_options(const std::string& section, const PaletteOptions& o) {
  std::string file = settings_file();
  char num[16];
  std::snprintf(num, sizeof num, "%d", o.use_common_palette);
  WritePrivateProfileStringA(section.c_str(), kStrings.text(kStrKeyUseCommPal).c_str(), num, file.c_str());
  std::snprintf(num, sizeof num, "%d", o.palette_choice);
  WritePrivateProfileStringA(section.c_str(), kStrings.text(kStrKeyCommPal).c_str(), num, file.c_str());
  return WritePrivateProfileStringA(section.c_str(), kStrings.text(kStrKeyCustomPalFile).c_str(),
                                    o.custom_palette_file.c_str(), file.c_str());
}

// The block's path may fill its field with no terminator, so strnlen bounds the copy.
PaletteOptions options_of_block(const FlcSaveOptions& b) {
  PaletteOptions o;
  o.use_common_palette = b.use_common_palette;
  o.palette_choice = b.palette_choice;
  o.custom_palette_file.assign(b.custom_palette_file, strnlen(b.custom_palette_file, sizeof b.custom_palette_file));
  return o;
}

// format_pair is left alone: it is no part of the stored options, and get_save_option_info sets
// it.
void store_in_block(const PaletteOptions& o, FlcSaveOptions& b) {
  b.use_common_palette = o.use_common_palette;
  b.palette_choice = o.palette_choice;
  copy_text(b.custom_palette_file, sizeof b.custom_palette_file, o.custom_palette_file);
}

// One static copy for the plug-in: get_extra_save_page fills it, and PalettePage::notify puts it
// back on reset or cancel.
FlcSaveOptions& page_undo_copy() {
  static FlcSaveOptions copy{};
  return copy;
}

// On success job->options owns the option block, which in turn owns the format pair. A failure
// after the first allocation sets job->options back to 0, so free_save_option_info then has
// nothing to do.
std::int32_t get_save_option_info(Kind kind, vio::KvSaveInfo* job) {
  if (job == nullptr) return report(flic::kErrOutOfMemory, kModuleOptions, 101);
  HGLOBAL block = GlobalAlloc(GHND, sizeof(FlcSaveOptions));
  if (block == 0) return report(flic::kErrOutOfMemory, kModuleOptions, 101);
  job->options = block;
  HostSettings hs = host_settings_of(*job);
  set_settings_file(hs.settings_path.c_str());
  PaletteOptions o = read_options(active_section(hs.program));
  HGLOBAL pair_block = GlobalAlloc(GHND, sizeof(FlcFormatPair));
  if (pair_block == 0) {
    GlobalFree(block);
    job->options = 0;
    return report(flic::kErrOutOfMemory, kModuleOptions, 102);
  }
  // The depth, and FLI's size, are forced on the job before fill_output_header reads them; the
  // other kinds keep the job's own width and height.
  job->depth = kind == Kind::Flx ? 16 : 8;
  if (kind == Kind::Fli) {
    job->width = 320;
    job->height = 200;
  }
  Locked<FlcSaveOptions> opts(block);
  Locked<FlcFormatPair> pair(pair_block);
  if (!opts || !pair) {
    GlobalFree(pair_block);
    GlobalFree(block);
    job->options = 0;
    return report(flic::kErrOutOfMemory, kModuleOptions, 102);
  }
  store_in_block(o, *opts.get());
  opts->format_pair = pair_block;
  fill_output_header(*pair.get(), job->width, job->height, job->depth);
  return 1;
}

std::int32_t free_save_option_info(vio::KvSaveInfo* job) {
  if (job == nullptr || job->options == 0) return 1;
  {
    // The pair's handle lives inside the option block, so the pair goes first. The inner scope
    // ends the lock before the block itself is freed.
    Locked<FlcSaveOptions> opts(job->options);
    if (opts && opts->format_pair) GlobalFree(opts->format_pair);
  }
  GlobalFree(job->options);
  job->options = 0;
  return 1;
}

std::int32_t get_extra_save_page(vio::KvSaveInfo* job, vio::KvPropSheetPage* page, std::int32_t) {
  FlcSaveOptions& undo = page_undo_copy();
  // Zeroed first, so a job without options leaves a blank copy and not that of an earlier page.
  std::memset(&undo, 0, sizeof undo);
  if (job && job->options) {
    Locked<FlcSaveOptions> opts(job->options);
    if (opts) undo = *opts.get();
  }
  if (page == nullptr) return 1;
  std::memset(page, 0, sizeof *page);
  page->size = sizeof *page;
  page->flags = vio::kPspHasHelp;
  page->instance =
      platform::core::handle_register(const_cast<void*>(KX_THIS_MODULE), platform::core::HandleKind::Other);
  page->dialog_id = kPaletteDialogId;
  page->page_proc = palette_page_proc_handle();
  page->callback = palette_page_notify_handle();
  return 1;
}

// The next get_save_option_info with the same settings file and program starts from the copied
// values, since it reads the active section.
std::int32_t set_active_option(const char* path, const char* set_name, const char* program_name) {
  return copy_set(path, set_name, program_name, true);
}

// Stores the active options under the set's name; the active section itself stays as it is.
std::int32_t get_active_option(const char* path, const char* set_name, const char* program_name) {
  return copy_set(path, set_name, program_name, false);
}

}  // namespace flicplug
