/*
 * Lets the user pick an audio format by codec tag, by attributes or by a saved name, and keeps the
 * result in chosen_. init() lists the usable tags, fill_attributes() lists the formats of one tag
 * and load_names() reads the named formats from the settings file. tags_ and attributes_ run
 * parallel to their lists, while names_ is one behind its list because entry 0 there stands for no
 * name. Picking a format or attributes by hand drops the name selection.
 */
#include "plugins/aviplug/audio_format_chooser.h"

#include <algorithm>
#include <cstdio>

#include "platform/vfw/audio_codec.h"
#include "platform/win/private_profile.h"
#include "plugins/aviplug/audio_format_texts.h"

namespace aviplug {
namespace {

// Named formats: one key per name in a section of the plug-in's settings file, the format as "AcmFormat" text.
constexpr const char* kNamedSection = "AcmNamedFormats";
constexpr int kRates[] = {8000, 11025, 22050, 44100};

// Extra codec bytes, block size and byte rate are not compared, so formats differing only there
// count as equal.
bool same_format(const AudioFormat& a, const AudioFormat& b) {
  return a.wave.wFormatTag == b.wave.wFormatTag && a.wave.nChannels == b.wave.nChannels &&
         a.wave.nSamplesPerSec == b.wave.nSamplesPerSec && a.wave.wBitsPerSample == b.wave.wBitsPerSample;
}

}  // namespace

AudioFormatChooser::AudioFormatChooser(AudioChooserControls& controls, const AudioFormat& start)
    : c_(controls), chosen_(start) {}

std::vector<AudioFormat> AudioFormatChooser::attributes_of(WORD tag) {
  std::vector<AudioFormat> out;
  for (int rate : kRates)
    for (int channels : {1, 2}) {
      // PCM needs no encoder, so it always yields 4 rates * 2 channel counts * 2 sample sizes = 16
      // entries.
      if (tag == 1) {
        for (int bits : {8, 16}) out.push_back(AudioFormat{platform::vfw::acmPcmFormat(channels, rate, bits), {}});
        continue;
      }
      WAVEFORMATEX target = platform::vfw::acmPcmFormat(channels, rate, 16);
      target.wFormatTag = tag;
      std::string why;
      // Support is found by trying: an encoder is opened from 16-bit PCM of the same rate and
      // channels, and combinations that fail are left out.
      auto e = platform::vfw::AudioEncoder::open(target, platform::vfw::acmPcmFormat(channels, rate, 16), why);
      if (!e || e->format().size() > kAcmFormatSizeLimit) continue;
      // The first 18 bytes are the stored WAVEFORMATEX, already held in wave; only what follows is
      // kept as extra data.
      out.push_back(AudioFormat{e->wave(), std::vector<std::uint8_t>(e->format().begin() + 18, e->format().end())});
    }
  return out;
}

void AudioFormatChooser::init() {
  tags_.clear();
  std::vector<std::string> names;
  for (WORD t : platform::vfw::acmEncoderTags()) {
    // A tag without any working combination is not offered. PCM skips the trial, as its list is
    // never empty.
    if (t != 1 && attributes_of(t).empty()) continue;
    tags_.push_back(t);
    names.push_back(audio_tag_name(t));
  }
  // Several tags may name one codec; those entries also show their tag.
  const std::vector<std::string> plain = names;
  // Counts in the untouched copy: once the first of two equal names had its tag added, the second
  // would look unique in names.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (std::count(plain.begin(), plain.end(), plain[i]) > 1) {
      char tag[16];
      std::snprintf(tag, sizeof tag, " (0x%04X)", unsigned(tags_[i]));
      names[i] += tag;
    }
  c_.set_items(kIdAcmFormat, names);
  auto it = std::find(tags_.begin(), tags_.end(), chosen_.wave.wFormatTag);
  c_.select(kIdAcmFormat, it == tags_.end() ? 0 : int(it - tags_.begin()));
  fill_attributes(it == tags_.end() ? WORD(1) : *it);
  load_names();
}

// Selects the entry equal to chosen_, or the first if none is, and then makes that entry the new
// chosen_. For PCM at 22050 Hz, mono, 16 bits the index is 2 * 4 + 0 * 2 + 1 = 9. An empty list
// leaves chosen_ as it was.
void AudioFormatChooser::fill_attributes(WORD tag) {
  attributes_ = attributes_of(tag);
  std::vector<std::string> texts;
  int pick = 0;
  for (std::size_t i = 0; i < attributes_.size(); ++i) {
    texts.push_back(audio_format_description(attributes_[i].wave));
    if (same_format(attributes_[i], chosen_)) pick = int(i);
  }
  c_.set_items(kIdAcmAttributes, texts);
  c_.select(kIdAcmAttributes, pick);
  if (!attributes_.empty()) chosen_ = attributes_[std::size_t(pick)];
}

void AudioFormatChooser::load_names() {
  names_.clear();
  std::string file = settings_file();
  std::vector<char> keys(4096);
  // A null key asks for all key names of the section, each ended by a zero byte. For "a" and "bc"
  // the loop reads at 0 and 2 and stops at 5.
  DWORD n = platform::win::GetPrivateProfileStringA(kNamedSection, nullptr, "", keys.data(), DWORD(keys.size()),
                                                    file.c_str());
  std::vector<std::string> items = {"[unbenannt]"};
  for (std::size_t at = 0; at < n && keys[at] != '\0';) {
    std::string key(&keys[at]);
    at += key.size() + 1;
    AudioFormat f;
    // An entry that does not parse is skipped in names_ and items alike, which keeps their
    // positions in step.
    if (!parse_acm_text(platform::win::profile_string(kNamedSection, key.c_str(), "", file.c_str()), f)) continue;
    names_.emplace_back(key, f);
    items.push_back(key);
  }
  c_.set_items(kIdAcmName, items);
  c_.select(kIdAcmName, 0);
  c_.enable(kIdAcmRemove, false);
}

void AudioFormatChooser::on_format_selected() {
  int i = c_.selected(kIdAcmFormat);
  if (i < 0 || std::size_t(i) >= tags_.size()) return;
  fill_attributes(tags_[std::size_t(i)]);
  c_.select(kIdAcmName, 0);
  c_.enable(kIdAcmRemove, false);
}

void AudioFormatChooser::on_attributes_selected() {
  int i = c_.selected(kIdAcmAttributes);
  if (i >= 0 && std::size_t(i) < attributes_.size()) chosen_ = attributes_[std::size_t(i)];
  c_.select(kIdAcmName, 0);
  c_.enable(kIdAcmRemove, false);
}

void AudioFormatChooser::on_name_selected() {
  int i = c_.selected(kIdAcmName);
  c_.enable(kIdAcmRemove, i > 0);
  if (i <= 0 || std::size_t(i) > names_.size()) return;
  chosen_ = names_[std::size_t(i - 1)].second;
  auto it = std::find(tags_.begin(), tags_.end(), chosen_.wave.wFormatTag);
  // The codec may be missing here; the named format stays chosen although the other lists cannot
  // show it.
  if (it == tags_.end()) return;
  c_.select(kIdAcmFormat, int(it - tags_.begin()));
  // fill_attributes() overwrites chosen_ with a list entry, which may have other extra bytes or be
  // just the first one. The saved format is put back afterwards.
  AudioFormat keep = chosen_;
  fill_attributes(*it);
  chosen_ = keep;
}

void AudioFormatChooser::save_as(const std::string& name) {
  // A name is a key of the settings file: no '=' and no line breaks, and not empty.
  if (name.empty() || name.find_first_of("=[]\r\n") != std::string::npos || name.front() == ';') return;
  std::string file = settings_file();
  platform::win::WritePrivateProfileStringA(kNamedSection, name.c_str(), format_acm_text(chosen_).c_str(),
                                            file.c_str());
  // Reloading resets the selection to entry 0, so the new name is then looked up and selected.
  // Saving under an existing name replaces its format.
  load_names();
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (names_[i].first == name) {
      c_.select(kIdAcmName, int(i + 1));
      c_.enable(kIdAcmRemove, true);
    }
}

void AudioFormatChooser::remove_name() {
  int i = c_.selected(kIdAcmName);
  if (i <= 0 || std::size_t(i) > names_.size()) return;
  std::string file = settings_file();
  // A null value deletes the key. The name is taken from names_ before load_names() clears it.
  platform::win::WritePrivateProfileStringA(kNamedSection, names_[std::size_t(i - 1)].first.c_str(), nullptr,
                                            file.c_str());
  load_names();
}

}  // namespace aviplug
