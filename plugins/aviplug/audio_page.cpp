/*
 * Moves the three audio settings between the save job and groups of exclusive choices. One table,
 * kAudioGroups, drives both directions: init() looks up the choice that matches each job value,
 * and notify() stores the value of the checked choice through set_job_value. Both do nothing
 * without a job, and both bring the enabled state in line with the job's streams.
 */
#include "plugins/aviplug/audio_page.h"

#include "plugins/aviplug/advanced_page.h"

namespace aviplug {

namespace {

constexpr AudioChoice kRates[] = {
    {kIdRate8000, 8000}, {kIdRate11025, 11025}, {kIdRate22050, 22050}, {kIdRate44100, 44100}};
constexpr AudioChoice kChannels[] = {{kIdMono, 1}, {kIdStereo, 2}};
constexpr AudioChoice kBits[] = {{kIdBits8, 8}, {kIdBits16, 16}};

std::uint32_t job_value(const vio::KvSaveInfo& job, AudioGroup::Field f) {
  switch (f) {
    case AudioGroup::kRate: return job.audio_rate;
    case AudioGroup::kChannels: return job.audio_channels;
    case AudioGroup::kBits: return job.audio_bits;
  }
  return 0;
}

void set_job_value(vio::KvSaveInfo& job, AudioGroup::Field f, std::uint32_t v) {
  switch (f) {
    case AudioGroup::kRate: job.audio_rate = v; break;
    case AudioGroup::kChannels: job.audio_channels = std::uint16_t(v); break;
    case AudioGroup::kBits: job.audio_bits = std::uint16_t(v); break;
  }
}

}  // namespace

// The third number is the fallback index: 11025 for rates, mono, and 8 bits.
const AudioGroup kAudioGroups[3] = {
    {kRates, 4, 1, AudioGroup::kRate}, {kChannels, 2, 0, AudioGroup::kChannels}, {kBits, 2, 0, AudioGroup::kBits}};

AudioPage::AudioPage(vio::KvSaveInfo* job, AudioPageControls& controls) : job_(job), c_(controls) {}

void AudioPage::init() {
  if (job_ == nullptr) return;
  for (const AudioGroup& g : kAudioGroups) {
    // Starts at the fallback, so a job rate of 48000, which no choice has, checks 11025.
    int pick = g.otherwise;
    for (int i = 0; i < g.count; ++i)
      if (g.choices[i].value == job_value(*job_, g.field)) pick = i;
    for (int i = 0; i < g.count; ++i) c_.set_checked(g.choices[i].id, i == pick);
  }
  follow_streams();
}

void AudioPage::follow_streams() { c_.enable_all(job_->streams != vio::kStreamVideo); }

std::int32_t AudioPage::notify(std::int32_t code) {
  // Unlike init(), this also needs the job's option block.
  if (job_ == nullptr || job_->options == 0) return 0;
  const SavePageNotice n = answer_save_page_notice(*job_, code, kAudioPageHelpContext, [this](KvSaveOptions&) {
    for (const AudioGroup& g : kAudioGroups)
      for (int i = 0; i < g.count; ++i)
        if (c_.checked(g.choices[i].id)) {
          set_job_value(*job_, g.field, g.choices[i].value);
          // The first checked choice counts; a group with none checked leaves its job field alone.
          break;
        }
    return true;
  });
  if (!n.after) return 0;
  follow_streams();
  return n.answer;
}

}  // namespace aviplug
