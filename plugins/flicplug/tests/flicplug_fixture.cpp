/*
 * Drives the plug-in as a host would, with the library loaded on first use and its functions
 * fetched by ordinal. A Job gets its save options from the plug-in when built, runs the save
 * against a scripted host and gives the options back when destroyed. read_back takes a finished
 * file through information, begin, frames, end and free, in that order, and returns copies that
 * outlive the plug-in's buffers.
 */
#include "plugins/flicplug/tests/flicplug_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "platform/win/win_records.h"

namespace flicplug::testing {
HMODULE plugin() {
  // Loaded once per process. A failed load is kept as well and not tried again.
  static HMODULE m = platform::win::LoadLibraryA(KX_FLICPLUG_LIBRARY);
  return m;
}

void* bind(std::uint32_t ordinal) {
  HMODULE m = plugin();
  return m ? reinterpret_cast<void*>(platform::win::GetProcAddressOrdinal(m, ordinal)) : nullptr;
}

std::filesystem::path fresh_settings() { return kx::testing::fresh_settings_root(); }

std::vector<std::uint8_t> dib_rows(const std::uint8_t* dib) {
  BITMAPINFOHEADER h;
  platform::win::decode(std::span<const std::uint8_t>(dib, 40), h);
  // Only 8-bit DIBs have a table, and a biClrUsed of 0 means 256 entries: rows then start at 40 +
  // 1024 = 1064.
  std::size_t offset = 40 + 4 * std::size_t{h.biBitCount == 8 ? (h.biClrUsed ? h.biClrUsed : 256) : 0};
  // The height is negative for top-down DIBs, hence the abs. Rows are returned in memory order
  // with their padding.
  std::size_t size =
      platform::win::dib_stride(h.biWidth, h.biBitCount) * static_cast<std::size_t>(std::abs(h.biHeight));
  return std::vector<std::uint8_t>(dib + offset, dib + offset + size);
}

Job::Job(Kind k, int width, int height, int frames, const std::filesystem::path& out, vio::Handle32 host_settings)
    : kind(k) {
  // Must be set before the options call, which reads it. The frame size follows afterwards because
  // that call may overwrite it, as it does for FLI.
  info.host_settings = host_settings;
  EXPECT_EQ(op<vio::KvGetSaveOptionInfoFn>(kind, vio::kOpGetSaveOptionInfo)(&info), 1);
  info.width = static_cast<std::uint16_t>(width);
  info.height = static_cast<std::uint16_t>(height);
  info.frame_count = frames;
  info.frame_rate = 25000;
  std::strncpy(info.file_name, out.c_str(), sizeof info.file_name - 1);
}

Job::~Job() { op<vio::KvFreeSaveOptionInfoFn>(kind, vio::kOpFreeSaveOptionInfo)(&info); }

std::int32_t Job::save(FakeHost& host) {
  return vio_support::testing::save_with(host, op<vio::KvSaveVideoFn>(kind, vio::kOpSaveVideo), info);
}

ReadBack read_back(Kind kind, const std::filesystem::path& file) {
  ReadBack r;
  std::strncpy(r.info.file_name, file.c_str(), sizeof r.info.file_name - 1);
  std::error_code ec;
  r.info.file_size = static_cast<std::int32_t>(std::filesystem::file_size(file, ec));
  r.info_result = op<vio::KvGetFileInfoFn>(kind, vio::kOpGetFileInfo)(&r.info);
  if (r.info_result != 1) return r;
  vio::KvReadHandle h = 0;
  EXPECT_EQ(op<vio::KvReadVideoBeginFn>(kind, vio::kOpReadVideoBegin)(&r.info, &h), 1);
  // A failed begin leaves h at 0 and skips the loop.
  for (std::uint32_t i = 0; i < r.info.frame_count && h; ++i) {
    const std::uint8_t* dib = nullptr;
    EXPECT_EQ(op<vio::KvReadVideoFn>(kind, vio::kOpReadVideo)(&r.info, static_cast<std::int32_t>(i), &dib, h), 1);
    if (!dib) break;
    r.rows.push_back(dib_rows(dib));
    if (r.info.depth == 8) r.tables.emplace_back(dib + 40, dib + 40 + 1024);
  }
  op<vio::KvReadVideoEndFn>(kind, vio::kOpReadVideoEnd)(&r.info, h);
  op<vio::KvFreeFileInfoFn>(kind, vio::kOpFreeFileInfo)(&r.info);
  return r;
}

}  // namespace flicplug::testing
