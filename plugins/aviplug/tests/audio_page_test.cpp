// The French build's page "Audio" against fake controls: the job's sound picks a choice of each group (an
// unknown rate picks 11.025 kHz), leaving or applying the page writes the choices into the job, and a job
// that writes video only has the page disabled. Page 102 exists in the French build only, for a job with
// sound.
#include <gtest/gtest.h>

#include <map>

#include "platform/testing/scoped_env.h"
#include "platform/testing/test_support.h"
#include "plugins/aviplug/audio_page.h"
#include "plugins/aviplug/aviplug_state.h"
#include "plugins/aviplug/tests/aviplug_fixture.h"

using namespace aviplug;

namespace {

struct FakeControls : AudioPageControls {
  std::map<int, bool> checks;
  bool enabled = true;
  void set_checked(int id, bool on) override { checks[id] = on; }
  bool checked(int id) const override { return checks.count(id) && checks.at(id); }
  void enable_all(bool on) override { enabled = on; }
  std::vector<int> checked_ids() const {
    std::vector<int> ids;
    for (const auto& [id, on] : checks)
      if (on) ids.push_back(id);
    return ids;
  }
};

struct SoundJob : aviplug::testing::Job {
  SoundJob(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint8_t streams)
      : Job(32, 16, 4, kx::testing::output_path("audio.avi")) {
    settings_path = aviplug::testing::fresh_settings().string();
    info.has_audio = 1;
    info.streams = streams;
    info.audio_rate = rate;
    info.audio_channels = channels;
    info.audio_bits = bits;
    info.audio_tag = 1;  // PCM of these values: the option block keeps them
  }
};

TEST(AudioPage, TheJobsSoundPicksTheChoicesAndTheChoicesGoBackIntoTheJob) {
  constexpr std::uint8_t kBoth = vio::kStreamVideo | vio::kStreamAudio;
  struct Case {
    std::uint32_t rate;
    std::uint16_t channels, bits;
    std::vector<int> checked;
  };
  const Case cases[] = {
      {8000, 1, 8, {kIdRate8000, kIdMono, kIdBits8}},     {22050, 2, 16, {kIdRate22050, kIdStereo, kIdBits16}},
      {44100, 1, 16, {kIdRate44100, kIdMono, kIdBits16}}, {11025, 2, 8, {kIdRate11025, kIdStereo, kIdBits8}},
      {48000, 6, 24, {kIdRate11025, kIdMono, kIdBits8}},  // none of the choices: the page's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    SoundJob job(c.rate, c.channels, c.bits, kBoth);
    ASSERT_EQ(job.options(), 1);
    FakeControls controls;
    AudioPage page(&job.info, controls);
    page.init();
    EXPECT_EQ(controls.checked_ids(), c.checked);
    EXPECT_TRUE(controls.enabled);
  }
  // Leaving the page writes what is checked; applying it too.
  SoundJob job(48000, 6, 24, kBoth);
  ASSERT_EQ(job.options(), 1);
  FakeControls controls;
  AudioPage page(&job.info, controls);
  page.init();
  EXPECT_EQ(page.notify(vio::kPsnKillActive), 0);
  EXPECT_EQ(job.info.audio_rate, 11025u);
  EXPECT_EQ(job.info.audio_channels, 1);
  EXPECT_EQ(job.info.audio_bits, 8);
  controls.checks = {{kIdRate44100, true}, {kIdStereo, true}, {kIdBits16, true}};
  EXPECT_EQ(page.notify(vio::kPsnApply), 0);
  EXPECT_EQ(job.info.audio_rate, 44100u);
  EXPECT_EQ(job.info.audio_channels, 2);
  EXPECT_EQ(job.info.audio_bits, 16);
}

TEST(AudioPage, AJobOfVideoOnlyHasThePageDisabled) {
  SoundJob job(22050, 2, 16, vio::kStreamVideo);
  ASSERT_EQ(job.options(), 1);
  FakeControls controls;
  AudioPage page(&job.info, controls);
  page.init();
  EXPECT_FALSE(controls.enabled);
  job.info.streams = vio::kStreamVideo | vio::kStreamAudio;
  page.notify(vio::kPsnKillActive);
  EXPECT_TRUE(controls.enabled);
}

TEST(AudioPage, OnlyTheFrenchBuildAnswersPage102AndOnlyForAJobWithSound) {
  using GetPage = vio::KvGetExtraSavePSPGFn;
  using FormatInfo = vio::KvGetFormatInfoFn;
  struct Case {
    const char* language;
    std::int16_t has_audio;
    std::int32_t answer;
    std::uint32_t dialog;
    std::uint16_t second_set;
  };
  const Case cases[] = {{"fr", 1, 1, kAudioPageDialogId, 3}, {"fr", 0, 0, 0, 3}, {"de", 1, 1, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + (c.has_audio ? " with sound" : " without sound"));
    kx::testing::ScopedEnv language("KX_UI_LANGUAGE", c.language);
    SoundJob job(22050, 1, 16, vio::kStreamVideo | vio::kStreamAudio);
    job.info.has_audio = c.has_audio;
    ASSERT_EQ(job.options(), 1);
    vio::KvPropSheetPage record{};
    EXPECT_EQ(aviplug::testing::op<GetPage>(vio::kOpGetExtraSavePSPG)(&job.info, &record, kAudioPageNumber), c.answer);
    EXPECT_EQ(record.dialog_id, c.dialog);
    vio::KvFormatInfo info{};
    ASSERT_EQ(aviplug::testing::op<FormatInfo>(vio::kOpGetFormatInfo)(&info), 1);
    EXPECT_EQ(info.pages_second, c.second_set);
  }
}

}  // namespace
