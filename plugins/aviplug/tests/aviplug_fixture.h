// Host side of the AVI plug-in tests: aviplug.vio loaded and bound by ordinal, a fresh settings folder,
// packed DIBs, the scripted host of a save, and the recorded failure of the last call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plugins/aviplug/aviplug_api.h"
#include "plugins/vio_contract.h"
#include "plugins/vio_support/testing/fake_save_host.h"
#include "plugins/vio_support/testing/vio_fixture.h"

namespace aviplug::testing {

void* bind(std::uint32_t ordinal);
template <typename F>
F entry(std::uint32_t ordinal) {
  return reinterpret_cast<F>(bind(ordinal));
}
template <typename F>
F op(vio::KvOperation o) {
  return entry<F>(10 + static_cast<std::uint32_t>(o));
}

// Points the settings root at an empty folder of this test and gives the settings file path there.
std::filesystem::path fresh_settings();

using vio_support::testing::make_dib;
// Rows of a test picture: a pattern that differs per frame.
std::vector<std::uint8_t> pattern_rows(int width, int height, int bits, int frame);

struct Recorded {
  long error = 0, module = 0, step = 0, point = 0;
};
Recorded recorded();

using vio_support::testing::FakeHost;
using vio_support::testing::set_host;

// A job as a host prepares it: options from the plug-in for the program "aviplugtest".
struct Job {
  vio::KvSaveInfo info{};
  vio::KvHostSettings settings{};
  std::string program = "aviplugtest";
  std::string settings_path;
  Job(int width, int height, int frames, const std::filesystem::path& out, std::uint32_t fourcc = 0,
      std::uint16_t depth = 24);
  ~Job();
  std::int32_t options();
  std::int32_t save(FakeHost& host);
};

// The file's information through the plug-in; info_result is GetFileInfo's answer.
struct OpenedFile {
  vio::KvFileInfo info{};
  std::int32_t info_result = 0;
  explicit OpenedFile(const std::filesystem::path& file);
  ~OpenedFile();
};

std::vector<std::uint8_t> read_file(const std::filesystem::path& p);
bool contains(const std::vector<std::uint8_t>& bytes, const std::string& text);

}  // namespace aviplug::testing
