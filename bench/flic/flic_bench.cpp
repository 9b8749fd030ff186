// Benchmark of the FLIC codec: reads a 1000-frame 320x200 FLC and a 300-frame 640x480 FLC with our frame
// reader and with FFmpeg's FLIC decoder (libavformat + libavcodec, decode only) in interleaved rounds
// (median times), after checking that both decode every frame to the pixels it was written from; then times
// the writer on a static, a panning and a noisy clip, prints their file sizes, and decodes each with FFmpeg,
// which must give back every frame written.
// Last line: "ratio: X", the smaller of the two clips' FFmpeg time / ours (X > 1: ours is faster).
#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "bench/common/interleaved.h"
#include "bench/common/temp_dir.h"
#include "plugins/flicplug/codec/byte_source.h"
#include "plugins/flicplug/codec/flic_frame_encoder.h"
#include "plugins/flicplug/codec/flic_frame_reader.h"
#include "plugins/flicplug/codec/flic_index.h"

namespace {

using Clock = std::chrono::steady_clock;
using flic::Kind;

enum class Content { Animation, Static, Panning, Noisy };

// One frame of a synthetic clip in the writer's 8-bit format (bottom-up rows of `stride` bytes).
void make_frame(Content c, int w, int h, int f, std::vector<std::uint8_t>& area, std::uint32_t& seed) {
  const std::size_t stride = flic::line_stride(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    std::uint8_t* line = area.data() + static_cast<std::size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      unsigned v;
      switch (c) {
        case Content::Static: v = static_cast<unsigned>((x / 16 + y / 16) * 9 + y / 3); break;
        case Content::Panning: v = static_cast<unsigned>(((x + 4 * f) / 8) * 7 + (y / 12) * 13); break;
        case Content::Noisy:
          seed = seed * 214013u + 2531011u;
          v = seed >> 16;
          break;
        default: {
          // A still background that changes every 60 frames, with three moving boxes.
          int scene = f / 60;
          v = static_cast<unsigned>((x / 10) * (3 + scene) + (y / 7) * 5 + scene * 31);
          for (int b = 0; b < 3; ++b) {
            int bx = (f * (3 + 2 * b) + b * 97) % (w + 40) - 40, by = (f * (1 + b) + b * 53) % (h - 30);
            if (x >= bx && x < bx + 40 && y >= by && y < by + 30)
              v = static_cast<unsigned>(200 + b * 10 + (x - bx) / 4);
          }
        }
      }
      line[x] = static_cast<std::uint8_t>(v);
    }
  }
}

struct Written {
  std::uint64_t bytes = 0;
  double seconds = 0;
};

// A frame's pixels, top row first, hashed (FNV-1a), so decoded frames can be compared with the source.
std::uint64_t hash_rows(const std::uint8_t* top, std::ptrdiff_t step, int w, int h) {
  std::uint64_t v = 1469598103934665603ull;
  for (int y = 0; y < h; ++y, top += step)
    for (int x = 0; x < w; ++x) v = (v ^ top[x]) * 1099511628211ull;
  return v;
}

using FrameHashes = std::vector<std::uint64_t>;

// Writes the clip; `source` gets each frame's hash.
Written write_clip(const std::filesystem::path& path, Content c, int w, int h, int frames, FrameHashes& source) {
  std::vector<std::uint8_t> area(flic::line_stride(static_cast<std::size_t>(w)) * h);
  std::vector<std::uint8_t> table(1024);
  for (int i = 0; i < 256; ++i) {
    table[4 * i] = static_cast<std::uint8_t>(i);
    table[4 * i + 1] = static_cast<std::uint8_t>(255 - i);
    table[4 * i + 2] = static_cast<std::uint8_t>(i * 7);
  }
  flic::FlicHeader head = flic::make_header(Kind::Flc, w, h, frames, 25000);
  std::vector<std::uint8_t> file = flic::encode_header(head);
  flic::FrameEncoder enc(Kind::Flc, w, h);
  std::uint32_t seed = 1;
  double encode = 0;
  for (int f = 0; f < frames; ++f) {
    make_frame(c, w, h, f, area, seed);
    auto t0 = Clock::now();
    const auto& chunk =
        enc.encode(flic::ConstPicture(area.data(), w, h, 1, flic::line_stride(w)), table.data(), 256, nullptr);
    file.insert(file.end(), chunk.begin(), chunk.end());
    encode += std::chrono::duration<double>(Clock::now() - t0).count();
    const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(flic::line_stride(static_cast<std::size_t>(w)));
    source.push_back(hash_rows(area.data() + (h - 1) * stride, -stride, w, h));
  }
  head.file_size = static_cast<std::uint32_t>(file.size());
  head.frame1 = 128;
  auto h2 = flic::encode_header(head);
  std::copy(h2.begin(), h2.end(), file.begin());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  return {file.size(), encode};
}

// Our reader: open, index, every frame in order onto one picture. Returns seconds, or -1 on failure.
// With `hashes`, each frame's hash is kept.
double read_ours(const std::filesystem::path& path, std::uint64_t& checksum, FrameHashes* hashes = nullptr) {
  auto t0 = Clock::now();
  flic::FileSource src;
  if (!src.open(path.string())) return -1;
  std::vector<std::uint8_t> head(flic::kHeaderSize);
  if (!src.read_at(0, head)) return -1;
  flic::FlicHeader h = flic::decode_header(head);
  flic::FrameIndex index;
  if (flic::build_frame_index(src, 128, h.frames, src.size(), index)) return -1;
  const std::size_t stride = flic::line_stride(h.width);
  std::vector<std::uint8_t> area(stride * h.height), table(1024);
  flic::FrameReader reader(src, index, flic::Picture{area.data(), h.width, h.height, 1, stride}, table.data());
  for (int i = 0; i < h.frames; ++i) {
    if (reader.read(i)) return -1;
    checksum += area[static_cast<std::size_t>(i) % area.size()];
    if (hashes)  // rows are stored bottom-up
      hashes->push_back(
          hash_rows(area.data() + stride * (h.height - 1), -static_cast<std::ptrdiff_t>(stride), h.width, h.height));
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// FFmpeg: demux and decode every frame (no conversion). Returns seconds, or -1 on failure.
double read_ffmpeg(const std::filesystem::path& path, int& frames, FrameHashes* hashes = nullptr) {
  auto t0 = Clock::now();
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return -1;
  double result = -1;
  AVCodecContext* ctx = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  frames = 0;
  do {
    if (avformat_find_stream_info(fmt, nullptr) < 0) break;
    int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) break;
    const AVCodec* codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
    ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, fmt->streams[stream]->codecpar) < 0) break;
    if (avcodec_open2(ctx, codec, nullptr) < 0) break;
    auto got = [&] {
      ++frames;
      if (hashes) hashes->push_back(hash_rows(frame->data[0], frame->linesize[0], frame->width, frame->height));
    };
    while (av_read_frame(fmt, pkt) >= 0) {
      if (pkt->stream_index == stream && avcodec_send_packet(ctx, pkt) >= 0)
        while (avcodec_receive_frame(ctx, frame) >= 0) got();
      av_packet_unref(pkt);
    }
    avcodec_send_packet(ctx, nullptr);
    while (avcodec_receive_frame(ctx, frame) >= 0) got();
    result = std::chrono::duration<double>(Clock::now() - t0).count();
  } while (false);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&ctx);
  avformat_close_input(&fmt);
  return result;
}

}  // namespace

int main() {
  av_log_set_level(AV_LOG_ERROR);
  namespace fs = std::filesystem;
  const bench::TempDir temp("flic-bench");
  const fs::path& dir = temp.path();

  struct Input {
    const char* name;
    int w, h, frames;
  };
  const Input inputs[] = {{"320x200x1000.flc", 320, 200, 1000}, {"640x480x300.flc", 640, 480, 300}};
  std::printf("%-18s %10s %12s %12s %8s %s\n", "reading", "bytes", "ours (ms)", "ffmpeg (ms)", "ratio", "frames equal");
  double worst = 1e300;
  for (const Input& in : inputs) {
    fs::path p = dir / in.name;
    FrameHashes source, ours_hashes, ff_hashes;
    Written w = write_clip(p, Content::Animation, in.w, in.h, in.frames, source);
    std::uint64_t sum = 0;
    int ff_frames = 0;
    if (read_ours(p, sum, &ours_hashes) < 0 || read_ffmpeg(p, ff_frames, &ff_hashes) < 0 || ff_frames != in.frames) {
      std::fprintf(stderr, "reading %s failed (ffmpeg frames %d)\n", in.name, ff_frames);
      return 1;
    }
    long equal = 0;
    for (std::size_t i = 0; i < source.size() && i < ours_hashes.size() && i < ff_hashes.size(); ++i)
      equal += ours_hashes[i] == source[i] && ff_hashes[i] == source[i];
    bool ok = true;
    bench::Interleaved t(2);
    t.run(
        5, [&] { ok = ok && read_ours(p, sum) >= 0; }, [&] { ok = ok && read_ffmpeg(p, ff_frames) >= 0; });
    if (!ok || equal != in.frames) {
      std::fprintf(stderr, "%s: %ld of %d frames decode to what was written\n", in.name, equal, in.frames);
      return 1;
    }
    const double ours = t.median(0), ff = t.median(1);
    worst = std::min(worst, ff / ours);
    std::printf("%-18s %10llu %12.1f %12.1f %8.2f %ld/%d\n", in.name, static_cast<unsigned long long>(w.bytes), ours,
                ff, ff / ours, equal, in.frames);
  }

  std::printf("\n%-18s %10s %12s %12s %s\n", "writing 320x200", "bytes", "frames/s", "bytes/frame",
              "frames back (FFmpeg)");
  const std::pair<const char*, Content> kinds[] = {
      {"static x200", Content::Static}, {"panning x200", Content::Panning}, {"noisy x200", Content::Noisy}};
  for (const auto& [name, c] : kinds) {
    FrameHashes source, back;
    Written w = write_clip(dir / "write.flc", c, 320, 200, 200, source);
    int frames = 0;
    if (read_ffmpeg(dir / "write.flc", frames, &back) < 0 || back != source) {
      std::fprintf(stderr, "%s: FFmpeg does not decode the frames written (%d of %zu)\n", name, frames, source.size());
      return 1;
    }
    std::printf("%-18s %10llu %12.0f %12.0f %d/%zu\n", name, static_cast<unsigned long long>(w.bytes), 200 / w.seconds,
                static_cast<double>(w.bytes) / 200, frames, source.size());
  }
  std::printf("ratio: %.2f\n", worst);
  return 0;
}
