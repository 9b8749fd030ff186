/*
 * Maps a clip to 8-bit frames in process through a libavfilter graph of palettegen and paletteuse,
 * or paletteuse alone when the caller brings a palette. The public functions differ in their graph
 * text and in whether run gets that palette. run links and configures the graph, sends the palette
 * picture if there is one, then pushes the frames one at a time and collects what comes out.
 * Failures in setting up or feeding the graph end the process.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "peers.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace bench {
namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "ffmpeg peer: %s\n", what);
  std::exit(1);
}

AVFilterContext* source(AVFilterGraph* g, const char* name, int w, int h, AVPixelFormat fmt) {
  char args[256];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=1/25:pixel_aspect=1/1", w, h, fmt);
  AVFilterContext* ctx = nullptr;
  if (avfilter_graph_create_filter(&ctx, avfilter_get_by_name("buffer"), name, args, nullptr, g) < 0) fail("buffer");
  return ctx;
}

// Copies row by row because libavutil picks its own linesize, which may differ from stride. The
// caller frees the frame; pts counts in the source's time base of 1/25, so it is the frame number.
AVFrame* frame_of(const std::uint8_t* rows, std::size_t stride, int w, int h, AVPixelFormat fmt, std::size_t bpp,
                  int pts) {
  AVFrame* f = av_frame_alloc();
  f->width = w;
  f->height = h;
  f->format = fmt;
  f->pts = pts;
  if (av_frame_get_buffer(f, 0) < 0) fail("frame");
  for (int y = 0; y < h; ++y)
    std::memcpy(f->data[0] + y * f->linesize[0], rows + static_cast<std::size_t>(y) * stride,
                bpp * static_cast<std::size_t>(w));
  return f;
}

std::vector<Mapped> run(const Clip& clip, const std::string& graph_text, const std::vector<std::uint8_t>* palette) {
  av_log_set_level(AV_LOG_ERROR);  // palettegen reports its colour counts otherwise
  AVFilterGraph* g = avfilter_graph_alloc();
  AVFilterContext* in = source(g, "in", clip.width, clip.height, AV_PIX_FMT_BGR24);
  AVFilterContext* pal = palette != nullptr ? source(g, "pal", 16, 16, AV_PIX_FMT_BGRA) : nullptr;
  AVFilterContext* sink = nullptr;
  if (avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, g) < 0)
    fail("sink");
  // The lists are named from outside the graph text: outputs holds the sources that feed its [in]
  // and [pal] labels, inputs the sink that takes its [out].
  AVFilterInOut* outputs = avfilter_inout_alloc();
  outputs->name = av_strdup("in");
  outputs->filter_ctx = in;
  if (pal != nullptr) {
    outputs->next = avfilter_inout_alloc();
    outputs->next->name = av_strdup("pal");
    outputs->next->filter_ctx = pal;
  }
  AVFilterInOut* inputs = avfilter_inout_alloc();
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink;
  if (avfilter_graph_parse_ptr(g, graph_text.c_str(), &inputs, &outputs, nullptr) < 0) fail("parse");
  if (avfilter_graph_config(g, nullptr) < 0) fail("config");
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);

  if (pal != nullptr) {
    // paletteuse wants 256 colours as a 16x16 picture; the unused ones repeat the last entry.
    std::vector<std::uint8_t> px(16 * 16 * 4, 255);
    // The palette must hold at least one colour, as n - 1 is the filler entry. Only three bytes
    // are copied per entry, so alpha stays at the 255 px was filled with.
    std::size_t n = palette->size() / 3;
    for (std::size_t i = 0; i < 256; ++i) {
      std::size_t k = i < n ? i : n - 1;
      std::memcpy(&px[4 * i], &(*palette)[3 * k], 3);
    }
    AVFrame* f = frame_of(px.data(), 64, 16, 16, AV_PIX_FMT_BGRA, 4, 0);
    if (av_buffersrc_add_frame(pal, f) < 0) fail("palette frame");
    av_frame_free(&f);
    // Ending this stream after its one picture tells paletteuse that no later palette will come,
    // so it need not wait for one.
    if (av_buffersrc_add_frame(pal, nullptr) < 0) fail("palette end");
  }
  std::vector<Mapped> out;
  AVFrame* got = av_frame_alloc();
  auto drain = [&] {
    // A negative result ends the loop, be it that the graph needs more input or that the stream is
    // over.
    while (av_buffersink_get_frame(sink, got) >= 0) {
      Mapped m;
      // Rows are copied with their padding, so index_stride may exceed the clip's width.
      m.index_stride = static_cast<std::size_t>(got->linesize[0]);
      m.indices.assign(got->data[0], got->data[0] + m.index_stride * static_cast<std::size_t>(got->height));
      const std::uint8_t* p = got->data[1];  // 256 native-endian 0xAARRGGBB words
      for (int i = 0; i < 256; ++i) m.palette.insert(m.palette.end(), {p[4 * i], p[4 * i + 1], p[4 * i + 2]});
      out.push_back(std::move(m));
      av_frame_unref(got);
    }
  };
  for (std::size_t t = 0; t < clip.frames.size(); ++t) {
    AVFrame* f = frame_of(clip.frames[t].data(), clip.stride(), clip.width, clip.height, AV_PIX_FMT_BGR24, 3,
                          static_cast<int>(t));
    if (av_buffersrc_add_frame(in, f) < 0) fail("add frame");
    av_frame_free(&f);
    drain();
  }
  // palettegen over a whole clip gives its palette only at the end of the stream, so in that mode
  // the mapped frames arrive in the drain after this call.
  if (av_buffersrc_add_frame(in, nullptr) < 0) fail("end");
  drain();
  av_frame_free(&got);
  avfilter_graph_free(&g);
  return out;
}

}  // namespace

// One palette serves the whole clip; reserve_transparent=0 keeps palettegen from spending one of
// the colours on transparency.
std::vector<Mapped> ffmpeg_clip_palette(const Clip& clip, int colours, const std::string& dither) {
  return run(clip,
             "[in]split[a][b];[a]palettegen=max_colors=" + std::to_string(colours) +
                 ":reserve_transparent=0[p];[b][p]paletteuse=dither=" + dither + "[out]",
             nullptr);
}

// stats_mode=single makes a palette for each frame, and new=1 has paletteuse take up each one
// instead of keeping the first.
std::vector<Mapped> ffmpeg_frame_palettes(const Clip& clip, int colours) {
  return run(clip,
             "[in]split[a][b];[a]palettegen=max_colors=" + std::to_string(colours) +
                 ":stats_mode=single:reserve_transparent=0[p];[b][p]paletteuse=dither=floyd_steinberg:new=1[out]",
             nullptr);
}

std::vector<Mapped> ffmpeg_fixed_palette(const Clip& clip, const std::vector<std::uint8_t>& palette,
                                         const std::string& dither) {
  return run(clip, "[in][pal]paletteuse=dither=" + dither + "[out]", &palette);
}

}  // namespace bench
