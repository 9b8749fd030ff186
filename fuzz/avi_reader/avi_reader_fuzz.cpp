// Fuzz target of the AVI plug-in's reading: file information, every misc type, the preview, every frame
// (decoded and as compressed samples) and the audio, on arbitrary bytes held in a memory file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/vfw/avi_riff_reader.h"
#include "platform/win/global_memory.h"
#include "platform/win/win_records.h"
#include "plugins/aviplug/avi_operations.h"

// Results are mostly ignored: the calls only have to return without crashing, whatever the bytes
// are. A successful get_file_info gates the preview, video and audio calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("avi", 0);
  if (fd < 0) return 0;
  if (::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  // The plug-in opens files by path, and this one leads to the memory file only while fd stays
  // open, so fd is closed last.
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  // Keep the fuzzer's pictures small: the decoders allocate what the stream format asks for.
  platform::vfw::AviRiffReader probe;
  // A failed probe leaves small false, which skips the plug-in's reading as well.
  bool small = probe.open(path) == platform::vfw::AviReadStatus::Ok;
  for (const auto& s : small ? probe.contents().streams : std::vector<platform::vfw::AviStreamRecord>{}) {
    BITMAPINFOHEADER h;
    // The limit is 262144 pixels: 512 x 512 passes, 512 x 513 does not. Widening before abs keeps
    // the most negative 32-bit height from overflowing.
    if (s.info.fccType == platform::vfw::streamtypeVIDEO && platform::win::decode(s.format, h) &&
        std::int64_t(h.biWidth) * std::abs(std::int64_t(h.biHeight)) > (1 << 18))
      small = false;
  }
  vio::KvFileInfo info{};
  std::strncpy(info.file_name, path.c_str(), sizeof info.file_name - 1);
  info.file_size = std::int32_t(size);
  if (small && aviplug::get_file_info(&info) == 1) {
    char buffer[256];
    for (int type : {1, 2, 3, 4, 5, 7, 8, 9, 10, 16, 17, 18, 19, 20}) {
      aviplug::get_misc_data(&info, type, nullptr, 0);
      aviplug::get_misc_data(&info, type, buffer, type == 5 || type == 18 || type == 19 ? 4 : sizeof buffer);
    }
    vio::Handle32 preview = 0;
    // The caller owns the preview handle and frees it, but only after success.
    if (aviplug::get_preview(&info, &preview) == 1) platform::win::GlobalFree(preview);
    vio::KvReadHandle h = 0;
    if (aviplug::read_video_begin(&info, &h, nullptr) == 1) {
      std::uint32_t frames = std::min<std::uint32_t>(info.frame_count, 16);
      for (std::uint32_t i = 0; i < frames; ++i) {
        const std::uint8_t* dib = nullptr;
        std::int32_t key = 0;
        aviplug::read_video(&info, std::int32_t(i), &dib, h);
        // Compressed reads run backwards while decoded ones run forwards: with 16 frames, the
        // first pass reads frame 0 and then 15 through the same handle.
        aviplug::read_comp_video(&info, std::int32_t(frames - 1 - i), &dib, 0, &key, 0, h);
      }
      aviplug::read_video_end(&info, h);
    }
    if (aviplug::read_audio_begin(&info, &h) == 1) {
      const std::uint8_t* pcm = nullptr;
      aviplug::read_audio(&info, 0, std::min(info.audio_length, 4096), &pcm, h);
      // Starts again from the middle: a length of 10000 gives a read at 0 for 4096, then one at
      // 5000 for 100.
      aviplug::read_audio(&info, info.audio_length / 2, 100, &pcm, h);
      aviplug::read_audio_end(&info, h);
    }
  }
  // Runs even when get_file_info was skipped or failed, which is why info starts zeroed.
  aviplug::free_file_info(&info);
  ::close(fd);
  return 0;
}
