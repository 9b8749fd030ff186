// The exported entry points of aviplug.vio and its ordinal table.
#include "platform/win/ordinal_table.h"
#include "plugins/aviplug/avi_operations.h"
#include "plugins/aviplug/advanced_page_factory.h"
#include "plugins/aviplug/avi_options.h"
#include "plugins/aviplug/aviplug_api.h"
#include "plugins/aviplug/aviplug_state.h"

namespace a = aviplug;

// This wrapper and those below carry no linkage marks of their own. They take C linkage and
// default visibility from the AVIPLUG_API declarations in aviplug_api.h, so the parameter types
// must match those exactly. A changed parameter type would declare a separate C++ overload instead
// of defining the exported function. The result of the a:: call goes back to the host unchanged.
std::int32_t kvGetFormatInfo(vio::KvFormatInfo* i) { return a::get_format_info(i); }
std::int32_t kvGetFileInfo(vio::KvFileInfo* i) { return a::get_file_info(i); }
std::int32_t kvFreeFileInfo(vio::KvFileInfo* i) { return a::free_file_info(i); }
std::int32_t kvGetPreview(vio::KvFileInfo* i, vio::Handle32* d) { return a::get_preview(i, d); }
std::int32_t kvGetMiscData(vio::KvFileInfo* i, std::int32_t t, char* b, std::int32_t s) {
  return a::get_misc_data(i, t, b, s);
}
// Takes just a file name, so a host can call it without having a KvFileInfo.
std::int32_t kvCheckFormat(const char* n) { return a::check_format(n); }
// Passes a null wanted format to the same a::read_video_begin that kvReadVideoBeginEx uses. A
// change to that function therefore affects both entry points.
std::int32_t kvReadVideoBegin(vio::KvFileInfo* i, vio::KvReadHandle* h) { return a::read_video_begin(i, h, nullptr); }
// With a null w this makes exactly the same call as kvReadVideoBegin. kvReadVideoEnd is the one
// end call for handles from either.
std::int32_t kvReadVideoBeginEx(vio::KvFileInfo* i, vio::KvReadHandle* h, const BITMAPINFOHEADER* w) {
  return a::read_video_begin(i, h, w);
}
std::int32_t kvReadVideo(vio::KvFileInfo* i, std::int32_t n, const std::uint8_t** d, vio::KvReadHandle h) {
  return a::read_video(i, n, d, h);
}
std::int32_t kvReadCompVideo(vio::KvFileInfo* i, std::int32_t n, const std::uint8_t** d, std::int32_t force,
                             std::int32_t* key, std::int32_t limit, vio::KvReadHandle h) {
  return a::read_comp_video(i, n, d, force, key, limit, h);
}
// The handle comes before the format and the buffer here, while kvReadField takes it last. w is a
// pointer to a header pointer and is passed on without being dereferenced, so any check of either
// level belongs to a::read_video_to_buffer.
std::int32_t kvReadVideoToBuffer(vio::KvFileInfo* i, std::int32_t n, vio::KvReadHandle h,
                                 const BITMAPINFOHEADER* const* w, std::uint8_t* b) {
  return a::read_video_to_buffer(i, n, h, w, b);
}
std::int32_t kvQueryCodecCap(vio::KvFileInfo* i, const BITMAPINFOHEADER* in, const BITMAPINFOHEADER* out,
                             vio::KvReadHandle h, std::int32_t q) {
  return a::query_codec_cap(i, in, out, h, q);
}
std::int32_t kvReadVideoEnd(vio::KvFileInfo* i, vio::KvReadHandle h) { return a::read_video_end(i, h); }
std::int32_t kvReadAudioBegin(vio::KvFileInfo* i, vio::KvReadHandle* h) { return a::read_audio_begin(i, h); }
std::int32_t kvReadAudio(vio::KvFileInfo* i, std::int32_t f, std::int32_t c, const std::uint8_t** d,
                         vio::KvReadHandle h) {
  return a::read_audio(i, f, c, d, h);
}
std::int32_t kvReadAudioEnd(vio::KvFileInfo* i, vio::KvReadHandle h) { return a::read_audio_end(i, h); }
std::int32_t kvSaveVideo(vio::Handle32 w, vio::KvSaveInfo* j, vio::KvSaveProc p) { return a::save_video(w, j, p); }
std::int32_t kvGetSaveOptionInfo(vio::KvSaveInfo* j) { return a::get_save_option_info(j); }
std::int32_t kvFreeSaveOptionInfo(vio::KvSaveInfo* j) { return a::free_save_option_info(j); }
std::int32_t kvGetExtraSavePSPG(vio::KvSaveInfo* j, vio::KvPropSheetPage* p, std::int32_t n) {
  return a::get_extra_save_page(j, p, n);
}
// A constant that depends on no plug-in state.
std::int32_t kvGetFileFmtNum() { return 1; }
// Stores the pointer through a::set_engine_pointer and returns that same argument, not the pointer
// held before. A caller can't use the result to restore an earlier engine.
void* kvSetKVideo(void* engine) {
  a::set_engine_pointer(engine);
  return engine;
}
std::int32_t kvSetActiveOption(const char* p, const char* s, const char* n) { return a::set_active_option(p, s, n); }
std::int32_t kvGetActiveOption(const char* p, const char* s, const char* n) { return a::get_active_option(p, s, n); }
// The first two strings are dropped, and the program name and job are forwarded. They stay in the
// signature because hosts pass four arguments. kvSetActiveOption, by contrast, forwards all three
// of its strings.
std::int32_t kvSetSaveActiveOption(const char*, const char*, const char* n, vio::KvSaveInfo* j) {
  return a::set_save_active_option(n, j);
}
std::int32_t kvCheckData(vio::KvSaveInfo* j, std::int32_t q, std::int32_t w, std::int32_t h) {
  return a::check_data(j, q, w, h);
}
std::int32_t kvDirectModify(vio::KvFileInfo* i, std::int32_t q, std::uint32_t r, std::int32_t u) {
  return a::direct_modify(i, q, r, u);
}
// The third argument is accepted to match KvReadFieldBeginFn and then ignored, so its value can't
// affect the handle.
std::int32_t kvReadFieldBegin(vio::KvFileInfo* i, vio::KvReadHandle* h, std::int32_t) {
  return a::read_field_begin(i, h);
}
std::int32_t kvReadField(vio::KvFileInfo* i, std::int32_t n, const BITMAPINFOHEADER* w, std::uint8_t* b,
                         vio::KvReadHandle h) {
  return a::read_field(i, n, w, b, h);
}
std::int32_t kvReadFieldEnd(vio::KvFileInfo* i, vio::KvReadHandle h) { return a::read_field_end(i, h); }
std::int32_t kvDirectCompressVideo(vio::KvSaveInfo* j, const std::uint8_t* d, const std::uint8_t** o, std::int32_t n,
                                   std::int32_t f) {
  return a::direct_compress_video(j, d, o, n, f);
}
std::int32_t kvPlayBegin(vio::KvFileInfo* i, vio::Handle32 w, vio::Handle32* h) { return a::play_begin(i, w, h); }
// v1 and v2 are pointer-sized because their meaning depends on the action: for kPlaySeek (4) v1 is
// a frame number, but for kPlayPosition (5) it is an address to write to. Narrowing them to 32
// bits would cut such an address on a 64-bit build.
std::int32_t kvPlayAction(vio::KvFileInfo* i, std::int32_t a1, std::intptr_t v1, std::intptr_t v2, vio::Handle32 h) {
  return a::play_action(i, a1, v1, v2, h);
}
std::int32_t kvPlayEnd(vio::KvFileInfo* i, vio::Handle32 h) { return a::play_end(i, h); }
std::int32_t kvPreviewVideo(vio::Handle32 w, vio::KvSaveInfo* j, vio::KvSaveProc p) {
  return a::preview_video(w, j, p);
}
// Reduces the readiness answer to exactly 1 for ready and 0 for not ready.
int kx_process_attach() { return a::library_ready() ? 1 : 0; }

// Each row ties an ordinal and a name to a function, and hosts may bind by either, so both are
// part of the binary interface. The number must agree with the matching kOrdinal constant in
// aviplug_api.h: kOrdinalReadAudio is 22, as in the kvReadAudio row. Contract operations sit at 10
// plus their number, so ordinal 11 is operation 1. The numbering has gaps, such as 33 to 35 and
// 62, so a row's position doesn't give its ordinal. The name is a separate string, so a
// misspelling still compiles. A new entry point needs a row here as well as its declaration.
KX_ORDINAL_TABLE(
    {11, "kvGetFormatInfo", KX_ORDINAL_FN(kvGetFormatInfo)}, {12, "kvGetFileInfo", KX_ORDINAL_FN(kvGetFileInfo)},
    {13, "kvFreeFileInfo", KX_ORDINAL_FN(kvFreeFileInfo)}, {14, "kvGetPreview", KX_ORDINAL_FN(kvGetPreview)},
    {15, "kvGetMiscData", KX_ORDINAL_FN(kvGetMiscData)}, {16, "kvCheckFormat", KX_ORDINAL_FN(kvCheckFormat)},
    {17, "kvGetFileFmtNum", KX_ORDINAL_FN(kvGetFileFmtNum)}, {18, "kvReadVideoBegin", KX_ORDINAL_FN(kvReadVideoBegin)},
    {19, "kvReadVideo", KX_ORDINAL_FN(kvReadVideo)}, {20, "kvReadVideoEnd", KX_ORDINAL_FN(kvReadVideoEnd)},
    {21, "kvReadAudioBegin", KX_ORDINAL_FN(kvReadAudioBegin)}, {22, "kvReadAudio", KX_ORDINAL_FN(kvReadAudio)},
    {23, "kvReadAudioEnd", KX_ORDINAL_FN(kvReadAudioEnd)}, {24, "kvReadCompVideo", KX_ORDINAL_FN(kvReadCompVideo)},
    {25, "kvSaveVideo", KX_ORDINAL_FN(kvSaveVideo)}, {26, "kvSetKVideo", KX_ORDINAL_FN(kvSetKVideo)},
    {27, "kvReadVideoBeginEx", KX_ORDINAL_FN(kvReadVideoBeginEx)},
    {28, "kvReadVideoToBuffer", KX_ORDINAL_FN(kvReadVideoToBuffer)},
    {29, "kvQueryCodecCap", KX_ORDINAL_FN(kvQueryCodecCap)}, {30, "kvPlayBegin", KX_ORDINAL_FN(kvPlayBegin)},
    {31, "kvPlayAction", KX_ORDINAL_FN(kvPlayAction)}, {32, "kvPlayEnd", KX_ORDINAL_FN(kvPlayEnd)},
    {36, "kvPreviewVideo", KX_ORDINAL_FN(kvPreviewVideo)},
    {40, "kvGetSaveOptionInfo", KX_ORDINAL_FN(kvGetSaveOptionInfo)},
    {41, "kvFreeSaveOptionInfo", KX_ORDINAL_FN(kvFreeSaveOptionInfo)},
    {42, "kvGetExtraSavePSPG", KX_ORDINAL_FN(kvGetExtraSavePSPG)},
    {43, "kvDirectModify", KX_ORDINAL_FN(kvDirectModify)}, {44, "kvCheckData", KX_ORDINAL_FN(kvCheckData)},
    {60, "kvSetActiveOption", KX_ORDINAL_FN(kvSetActiveOption)},
    {61, "kvGetActiveOption", KX_ORDINAL_FN(kvGetActiveOption)},
    {63, "kvSetSaveActiveOption", KX_ORDINAL_FN(kvSetSaveActiveOption)},
    {80, "kvReadFieldBegin", KX_ORDINAL_FN(kvReadFieldBegin)}, {81, "kvReadField", KX_ORDINAL_FN(kvReadField)},
    {82, "kvReadFieldEnd", KX_ORDINAL_FN(kvReadFieldEnd)},
    {83, "kvDirectCompressVideo", KX_ORDINAL_FN(kvDirectCompressVideo)});
