// Host side of the plug-in tests: flicplug.vio loaded and bound by ordinal, a fresh settings folder, packed
// DIBs, the scripted host of a save, and reading a file back through the plug-in's reading entry points.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/module_services.h"
#include "plugins/flicplug/codec/flic_format.h"
#include "plugins/vio_contract.h"
#include "plugins/vio_support/testing/fake_save_host.h"
#include "plugins/vio_support/testing/vio_fixture.h"

namespace flicplug::testing {

using flic::Kind;

HMODULE plugin();
void* bind(std::uint32_t ordinal);
template <typename F>
F entry(std::uint32_t ordinal) {
  return reinterpret_cast<F>(bind(ordinal));
}
inline std::uint32_t base(Kind k) { return k == Kind::Fli ? 10 : (k == Kind::Flc ? 110 : 210); }
template <typename F>
F op(Kind k, vio::KvOperation o) {
  return entry<F>(base(k) + static_cast<std::uint32_t>(o));
}

// Points the settings root at an empty folder of this test.
std::filesystem::path fresh_settings();

using vio_support::testing::make_dib;
// The pixel rows of a packed DIB made by the plug-in (header, table of biClrUsed entries, rows).
std::vector<std::uint8_t> dib_rows(const std::uint8_t* dib);

using vio_support::testing::FakeHost;

// A job as a host prepares it: options from the plug-in, then the frame size and count.
struct Job {
  vio::KvSaveInfo info{};
  Kind kind;
  Job(Kind kind, int width, int height, int frames, const std::filesystem::path& out, vio::Handle32 host_settings = 0);
  ~Job();
  std::int32_t save(FakeHost& host);
};

struct ReadBack {
  std::int32_t info_result = 0;
  vio::KvFileInfo info{};
  std::vector<std::vector<std::uint8_t>> rows;    // per frame: the picture's rows as the plug-in gives them
  std::vector<std::vector<std::uint8_t>> tables;  // per frame: the colour table (8 bits)
};
ReadBack read_back(Kind kind, const std::filesystem::path& file);

}  // namespace flicplug::testing
