// The host side of a video plug-in's save in tests: a KvSaveProc that hands over the frames, stamp, texts,
// audio, spool file and key-frame list a test gives it, records what the plug-in asked, and answers 0 where
// a test wants the host to refuse.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plugins/vio_contract.h"

namespace vio_support::testing {

struct FakeHost {
  std::vector<std::vector<std::uint8_t>> frames;  // packed DIBs
  std::vector<std::uint8_t> stamp;                // answer to code 23 (none when empty)
  std::vector<std::uint8_t> pcm;                  // the audio the host delivers
  std::uint32_t block = 2;                        // bytes of one audio sample block
  std::string description, subject;               // answers to codes 1 and 2 (none when empty)
  std::string temp_file;                          // answer to code 24 (none when empty)
  std::vector<std::uint32_t> key_list;            // answer to code 35 (none when empty)
  std::int32_t stop_code = 0;                     // answer 0 to this code ...
  std::int32_t stop_frame = -1;                   // ... or to code 21 for this frame

  std::vector<std::int32_t> codes;
  std::vector<std::int32_t> frames_asked;
  std::vector<std::pair<std::int32_t, std::int32_t>> audio_asked;
  std::vector<std::uint32_t> progress;

  // Answers for the host set_host() named.
  static std::int32_t proc(vio::KvSaveInfo* job, std::int32_t code, std::int32_t a, std::int32_t b, void* data,
                           void* out);
};
void set_host(FakeHost* host);

// Runs a save entry point with `host` answering its callbacks.
std::int32_t save_with(FakeHost& host, vio::KvSaveVideoFn save, vio::KvSaveInfo& job);

}  // namespace vio_support::testing
