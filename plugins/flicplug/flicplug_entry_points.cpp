// The exported entry points of flicplug.vio and its ordinal table.
#include "platform/win/ordinal_table.h"
#include "plugins/flicplug/flic_operations.h"
#include "plugins/flicplug/flicplug_api.h"
#include "plugins/flicplug/flicplug_state.h"

using flicplug::Kind;

// Defines the thirteen entry points of one format as plain forwards. K reaches only
// get_format_info, save_video and get_save_option_info; the other ten calls carry no format, so
// kvFliCheckFormat and kvFlxCheckFormat both end in the same check_format call. SaveVideo leaves
// its owner window unnamed and drops it, since save_video has no parameter for it. Results go back
// to the host unchanged.
#define FLICPLUG_DEFINE_FORMAT(F, K)                                                                                   \
  std::int32_t kv##F##GetFormatInfo(vio::KvFormatInfo* i) { return flicplug::get_format_info(K, i); }                  \
  std::int32_t kv##F##GetFileInfo(vio::KvFileInfo* i) { return flicplug::get_file_info(i); }                           \
  std::int32_t kv##F##FreeFileInfo(vio::KvFileInfo* i) { return flicplug::free_file_info(i); }                         \
  std::int32_t kv##F##GetPreview(vio::KvFileInfo* i, vio::Handle32* d) { return flicplug::get_preview(i, d); }         \
  std::int32_t kv##F##GetMiscData(vio::KvFileInfo* i, std::int32_t t, char* b, std::int32_t s) {                       \
    return flicplug::get_misc_data(i, t, b, s);                                                                        \
  }                                                                                                                    \
  std::int32_t kv##F##CheckFormat(const char* n) { return flicplug::check_format(n); }                                 \
  std::int32_t kv##F##ReadVideoBegin(vio::KvFileInfo* i, vio::KvReadHandle* h) {                                       \
    return flicplug::read_video_begin(i, h);                                                                           \
  }                                                                                                                    \
  std::int32_t kv##F##ReadVideo(vio::KvFileInfo* i, std::int32_t n, const std::uint8_t** d, vio::KvReadHandle h) {     \
    return flicplug::read_video(i, n, d, h);                                                                           \
  }                                                                                                                    \
  std::int32_t kv##F##ReadVideoEnd(vio::KvFileInfo* i, vio::KvReadHandle h) { return flicplug::read_video_end(i, h); } \
  std::int32_t kv##F##SaveVideo(vio::Handle32, vio::KvSaveInfo* j, vio::KvSaveProc p) {                                \
    return flicplug::save_video(K, j, p);                                                                              \
  }                                                                                                                    \
  std::int32_t kv##F##GetSaveOptionInfo(vio::KvSaveInfo* j) { return flicplug::get_save_option_info(K, j); }           \
  std::int32_t kv##F##FreeSaveOptionInfo(vio::KvSaveInfo* j) { return flicplug::free_save_option_info(j); }            \
  std::int32_t kv##F##GetExtraSavePSPG(vio::KvSaveInfo* j, vio::KvPropSheetPage* p, std::int32_t n) {                  \
    return flicplug::get_extra_save_page(j, p, n);                                                                     \
  }

// Name and kind are paired by hand here and the compiler does not check that they agree. Fli with
// Kind::Flx would still build, but kvFliSaveVideo would then write 16-bit frames, because
// save_video picks its depth from the kind.
FLICPLUG_DEFINE_FORMAT(Fli, Kind::Fli)
FLICPLUG_DEFINE_FORMAT(Flc, Kind::Flc)
FLICPLUG_DEFINE_FORMAT(Flx, Kind::Flx)

std::int32_t kvGetFileFmtNum() { return 3; }
// One engine pointer serves the whole process, whichever format the host goes on to use.
void* kvSetKVideo(void* engine) {
  flicplug::set_engine_pointer(engine);
  // Gives back the argument itself, not an earlier pointer, so a null argument yields null.
  return engine;
}
// The strings are handed on unchecked, so any handling of null belongs in set_active_option.
std::int32_t kvSetActiveOption(const char* path, const char* set, const char* program) {
  return flicplug::set_active_option(path, set, program);
}
std::int32_t kvGetActiveOption(const char* path, const char* set, const char* program) {
  return flicplug::get_active_option(path, set, program);
}

// Builds the table rows of one format: ordinal, exported name, function. The name is joined from
// adjacent literals, so Fli gives "kvFliGetFileInfo". The offsets are the operation numbers and
// have gaps (7, 11 to 14, 16 to 29); renumbering a row would break hosts that bind by ordinal.
// With base 110, SaveVideo lands on 125 and GetExtraSavePSPG on 142. The last row has no trailing
// comma; the place of use supplies it.
#define FLICPLUG_ORDINALS(F, BASE)                                                           \
  {BASE + 1, "kv" #F "GetFormatInfo", KX_ORDINAL_FN(kv##F##GetFormatInfo)},                  \
      {BASE + 2, "kv" #F "GetFileInfo", KX_ORDINAL_FN(kv##F##GetFileInfo)},                  \
      {BASE + 3, "kv" #F "FreeFileInfo", KX_ORDINAL_FN(kv##F##FreeFileInfo)},                \
      {BASE + 4, "kv" #F "GetPreview", KX_ORDINAL_FN(kv##F##GetPreview)},                    \
      {BASE + 5, "kv" #F "GetMiscData", KX_ORDINAL_FN(kv##F##GetMiscData)},                  \
      {BASE + 6, "kv" #F "CheckFormat", KX_ORDINAL_FN(kv##F##CheckFormat)},                  \
      {BASE + 8, "kv" #F "ReadVideoBegin", KX_ORDINAL_FN(kv##F##ReadVideoBegin)},            \
      {BASE + 9, "kv" #F "ReadVideo", KX_ORDINAL_FN(kv##F##ReadVideo)},                      \
      {BASE + 10, "kv" #F "ReadVideoEnd", KX_ORDINAL_FN(kv##F##ReadVideoEnd)},               \
      {BASE + 15, "kv" #F "SaveVideo", KX_ORDINAL_FN(kv##F##SaveVideo)},                     \
      {BASE + 30, "kv" #F "GetSaveOptionInfo", KX_ORDINAL_FN(kv##F##GetSaveOptionInfo)},     \
      {BASE + 31, "kv" #F "FreeSaveOptionInfo", KX_ORDINAL_FN(kv##F##FreeSaveOptionInfo)}, { \
    BASE + 32, "kv" #F "GetExtraSavePSPG", KX_ORDINAL_FN(kv##F##GetExtraSavePSPG)            \
  }

// The shared ordinals sit in the same number range as FLI's, whose rows take 11 to 16, 18 to 20,
// 25 and 40 to 42. So 17 and 21 fill the gaps at offsets 7 and 11, and giving either offset to a
// new per-format operation would make FLI's row collide with kvGetFileFmtNum or kvSetKVideo. FLC
// (111 to 142) and FLX (211 to 242) stay clear of them.
KX_ORDINAL_TABLE(FLICPLUG_ORDINALS(Fli, 10), FLICPLUG_ORDINALS(Flc, 110), FLICPLUG_ORDINALS(Flx, 210),
                 {17, "kvGetFileFmtNum", KX_ORDINAL_FN(kvGetFileFmtNum)},
                 {21, "kvSetKVideo", KX_ORDINAL_FN(kvSetKVideo)},
                 {50, "kvFliGetFixCount", KX_ORDINAL_FN(kvFliGetFixCount)},
                 {51, "kvFliGetFixText", KX_ORDINAL_FN(kvFliGetFixText)},
                 {52, "kvFliGetFixValue", KX_ORDINAL_FN(kvFliGetFixValue)},
                 {60, "kvSetActiveOption", KX_ORDINAL_FN(kvSetActiveOption)},
                 {61, "kvGetActiveOption", KX_ORDINAL_FN(kvGetActiveOption)});
