// galhost under address-space limits from too little to plenty: at every limit an add stores its item with
// every byte of its payloads or fails saying it is out of memory and stores nothing, and a reader or a copy
// has the whole item or says it could not read it. No limit ends the host by a signal.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/galhost/tests/galhost_fixture.h"
#include "platform/testing/test_support.h"

using galhost_test::Environment;
using galhost_test::joined;
using galhost_test::run_galhost;
using galhost_test::write_noise;

namespace {

constexpr std::uint64_t kMiB = 1 << 20;

// A 30 x 20 24-bit BMP (rows of 90 bytes padded to 92).
void write_bmp(const std::filesystem::path& path, std::uint8_t shade) {
  std::vector<std::uint8_t> b(54 + 92 * 20, shade);
  auto put = [&](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put(2, static_cast<std::uint32_t>(b.size()), 4), put(6, 0, 4), put(10, 54, 4), put(14, 40, 4), put(18, 30, 4);
  put(22, 20, 4), put(26, 1, 2), put(28, 24, 2), put(30, 0, 4), put(34, 92 * 20, 4);
  for (int i = 38; i < 54; ++i) b[i] = 0;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

enum class Outcome { NotStarted, Done, OutOfMemory, Other };

Outcome outcome_of(const galhost_test::RunResult& r, const std::string& done_prefix) {
  const std::string all = joined(r.lines);
  // Below what the dynamic loader needs for the host's libraries, nothing of ours runs.
  if (r.status == 127 && all.find("error while loading shared libraries") != std::string::npos)
    return Outcome::NotStarted;
  if (r.status == 0 && !r.lines.empty() && r.lines.back().rfind(done_prefix, 0) == 0) return Outcome::Done;
  if (r.status == 1 && all.find("out of memory") != std::string::npos) return Outcome::OutOfMemory;
  return Outcome::Other;
}

// The "thumb", "blackbox" and "film" lines of `show` (sizes and digests of the payloads) of each item named.
std::vector<std::string> payloads(const Environment& env, const std::string& file,
                                  const std::vector<std::string>& numbers) {
  std::vector<std::string> args = {"open", file};
  for (const auto& n : numbers) args.insert(args.end(), {";", "show", "A", n});
  std::vector<std::string> shown;
  for (const auto& l : run_galhost(env, args).lines) {
    if (l.rfind("name=", 0) == 0) shown.emplace_back();
    if (!shown.empty() && l.rfind("name=", 0) != 0) shown.back() += l + "\n";
  }
  return shown;
}

// (name, number) of each item of folder A.
std::vector<std::pair<std::string, std::string>> items_of(const Environment& env, const std::string& file) {
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& l : run_galhost(env, {"open", file, ";", "list", "A"}).lines) {
    if (l.rfind("item \\A ", 0) != 0) continue;
    const std::size_t name = l.find(" name=\"") + 7;
    items.emplace_back(l.substr(name, l.find('"', name) - name), l.substr(8, l.find(' ', 8) - 8));
  }
  return items;
}

class GalhostMemoryLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kx::testing::sanitized_build()) GTEST_SKIP() << "no address-space limit can be set on a sanitized program";
    ASSERT_TRUE(kx::testing::have_program("prlimit"));
    file_ = (env_.settings / "limits.gal").string();
    write_noise((env_.settings / "box.bin").string(), 8 * kMiB);
    write_bmp(env_.settings / "a.bmp", 40);
    write_bmp(env_.settings / "b.bmp", 200);
    const auto made = run_galhost(env_, with_add({"create", "Limits", file_}, "whole"));
    ASSERT_EQ(made.status, 0) << joined(made.lines);
    const auto shown = payloads(env_, file_, {"0"});
    ASSERT_EQ(shown.size(), 1u);
    expected_ = shown[0];
    ASSERT_NE(expected_.find("blackbox 8388608 "), std::string::npos) << expected_;
  }

  // `first` followed by an add of an item with a thumbnail, an 8 MiB black box and a film of two frames.
  std::vector<std::string> with_add(std::vector<std::string> first, const std::string& name) const {
    const std::string dir = env_.settings.string() + "/";
    for (std::string word : {std::string(";"), std::string("add"), std::string("A"), name, "thumb=" + dir + "a.bmp",
                             "blackbox=" + dir + "box.bin", "film=" + dir + "a.bmp," + dir + "b.bmp"})
      first.push_back(word);
    return first;
  }
  static std::vector<std::string> limited(std::uint64_t mib) {
    return {"prlimit", "--as=" + std::to_string(mib * kMiB)};
  }
  // Every item of A, however it got there, holds the payloads the whole item was given.
  void expect_every_item_whole() {
    const auto items = items_of(env_, file_);
    std::vector<std::string> numbers;
    for (const auto& item : items) numbers.push_back(item.second);
    const auto shown = payloads(env_, file_, numbers);
    ASSERT_EQ(shown.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(shown[i], expected_) << items[i].first;
  }

  Environment env_;
  std::string file_, expected_;
};

TEST_F(GalhostMemoryLimits, AnAddStoresEveryPayloadByteOrNothing) {
  int stored = 0, refused = 0;
  for (std::uint64_t mib = 50; mib <= 128; mib += 6) {
    const auto r = run_galhost(env_, with_add({"open", file_}, "at" + std::to_string(mib)), std::chrono::seconds(30),
                               limited(mib));
    switch (outcome_of(r, "item ")) {
      case Outcome::Done: ++stored; break;
      case Outcome::OutOfMemory: ++refused; break;
      case Outcome::NotStarted: break;
      case Outcome::Other: ADD_FAILURE() << mib << " MiB: " << r.status << "\n" << joined(r.lines);
    }
  }
  EXPECT_GT(refused, 0) << "no limit was tight enough to refuse the add";
  EXPECT_GT(stored, 0) << "no limit let the add through";
  EXPECT_EQ(items_of(env_, file_).size(), std::size_t(1 + stored));  // nothing of the refused adds
  expect_every_item_whole();
}

TEST_F(GalhostMemoryLimits, AReaderOrACopyHasTheWholeItemOrSaysItCouldNotReadIt) {
  int copied = 0, unread = 0;
  for (std::uint64_t mib = 50; mib <= 128; mib += 6) {
    const auto listed = run_galhost(env_, {"open", file_, ";", "list", "A"}, std::chrono::seconds(30), limited(mib));
    for (const auto& l : listed.lines) {
      if (l.rfind("item \\A 0 ", 0) != 0) continue;
      const bool whole = l.find(" bb=8388608 film=3760/1880") != std::string::npos;
      const bool said = l.find(" unread: out of memory") != std::string::npos;
      EXPECT_NE(whole, said) << mib << " MiB: " << l;
      unread += said;
    }
    const auto r =
        run_galhost(env_, {"open", file_, ";", "copy", "A", "0", "A"}, std::chrono::seconds(30), limited(mib));
    const Outcome o = outcome_of(r, "item ");
    EXPECT_NE(o, Outcome::Other) << mib << " MiB: " << r.status << "\n" << joined(r.lines);
    copied += o == Outcome::Done;
  }
  EXPECT_GT(unread, 0) << "no limit was tight enough to stop the reader";
  EXPECT_GT(copied, 0) << "no limit let the copy through";
  expect_every_item_whole();
}

}  // namespace
