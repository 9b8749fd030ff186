/*
 * Looks up the plug-in's functions by export number and keeps the records a host hands them in
 * objects that clean up after themselves. Job and OpenedFile fill in the host's part of a zeroed
 * record and call through op(), which adds 10 to the operation code and ends in bind(). options()
 * ties the settings into info and lets the plug-in answer, so it comes before save(), which passes
 * the same info on.
 */
#include "plugins/aviplug/tests/aviplug_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/handle_table.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/bitmap_info.h"
#include "platform/win/k32comm/k32comm.h"
#include "platform/win/module_services.h"

namespace aviplug::testing {

void* bind(std::uint32_t ordinal) {
  // Loaded at the first call and kept for the process; a failed load is kept too, so later calls
  // return null without trying again.
  static HMODULE m = platform::win::LoadLibraryA(KX_AVIPLUG_LIBRARY);
  return m ? reinterpret_cast<void*>(platform::win::GetProcAddressOrdinal(m, ordinal)) : nullptr;
}

std::filesystem::path fresh_settings() { return kx::testing::fresh_settings_root() / "avi.ini"; }

std::vector<std::uint8_t> pattern_rows(int width, int height, int bits, int frame) {
  std::size_t stride = std::size_t(platform::win::dib_stride(width, bits));
  std::vector<std::uint8_t> rows(stride * std::size_t(height), 0);
  // Whole-byte depths only; row padding stays zero. Byte 1 of row 2 in frame 3 is 7 + 26 + 87 =
  // 120. As 29 is odd, the pattern modulo 256 repeats only after 256 frames.
  for (int y = 0; y < height; ++y)
    for (std::size_t x = 0; x < std::size_t(width) * std::size_t(bits / 8); ++x)
      rows[std::size_t(y) * stride + x] = std::uint8_t(x * 7 + std::size_t(y) * 13 + std::size_t(frame) * 29);
  return rows;
}

Recorded recorded() {
  Recorded r;
  if (auto e = c32GetDLLErrInfo()) {
    r.error = e->error;
    r.module = e->module;
    r.step = e->step;
    r.point = e->point;
  }
  return r;
}

Job::Job(int width, int height, int frames, const std::filesystem::path& out, std::uint32_t fourcc,
         std::uint16_t depth) {
  info.has_video = 1;
  info.streams = vio::kStreamVideo;
  info.width = std::uint16_t(width);
  info.height = std::uint16_t(height);
  info.depth = depth;
  info.video_fourcc = fourcc;
  info.frame_count = frames;
  info.frame_rate = 10000;
  info.job_flags = vio::kJobGoOnWhenRateExceeded;
  // Copying one byte less than the field leaves the zero from info{} as terminator; a longer path
  // is cut.
  std::strncpy(info.file_name, out.c_str(), sizeof info.file_name - 1);
}

Job::~Job() {
  // The plug-in's options go first, while the handles inside info are still registered.
  if (info.options) op<vio::KvFreeSaveOptionInfoFn>(vio::kOpFreeSaveOptionInfo)(&info);
  for (auto h : {info.host_settings, settings.program_name, settings.settings_path})
    if (h) platform::core::handle_release(h);
}

// The handles are registered with addresses inside this object, so settings_path must be set
// before the call and the Job must stay where it is.
std::int32_t Job::options() {
  settings.program_name = platform::core::handle_register(program.data(), platform::core::HandleKind::HostRecord);
  if (!settings_path.empty())
    settings.settings_path =
        platform::core::handle_register(settings_path.data(), platform::core::HandleKind::HostRecord);
  info.host_settings = platform::core::handle_register(&settings, platform::core::HandleKind::HostRecord);
  return op<vio::KvGetSaveOptionInfoFn>(vio::kOpGetSaveOptionInfo)(&info);
}

std::int32_t Job::save(FakeHost& host) {
  return vio_support::testing::save_with(host, op<vio::KvSaveVideoFn>(vio::kOpSaveVideo), info);
}

OpenedFile::OpenedFile(const std::filesystem::path& file) {
  std::strncpy(info.file_name, file.c_str(), sizeof info.file_name - 1);
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  info.file_size = ec ? 0 : std::int32_t(size);
  info_result = op<vio::KvGetFileInfoFn>(vio::kOpGetFileInfo)(&info);
}

OpenedFile::~OpenedFile() { op<vio::KvFreeFileInfoFn>(vio::kOpFreeFileInfo)(&info); }

std::vector<std::uint8_t> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool contains(const std::vector<std::uint8_t>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace aviplug::testing
