// ImageMagick's octree quantizer (MagickCore's QuantizeImages: one colour map for a list of images), the
// peer of the same kind as PAL's octree, in process: the frames are constituted from memory, quantized to
// one common palette of `colours` and mapped with Floyd-Steinberg dithering or none.
#include <magick/MagickCore.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "peers.h"

namespace bench {
namespace {

[[noreturn]] void fail(const char* what, ExceptionInfo* e) {
  std::fprintf(stderr, "ImageMagick peer: %s: %s\n", what, e && e->reason ? e->reason : "failed");
  std::exit(1);
}

void start_once() {
  static const bool started = [] {
    MagickCoreGenesis(nullptr, MagickFalse);
    return true;
  }();
  (void)started;
}

}  // namespace

int magick_threads() {
  start_once();
  return static_cast<int>(GetMagickResourceLimit(ThreadResource));
}

std::vector<Mapped> magick_clip_palette(const Clip& clip, int colours, int tree_depth, bool dither) {
  start_once();
  ExceptionInfo* e = AcquireExceptionInfo();
  Image* list = NewImageList();
  std::vector<std::uint8_t> packed;
  const std::size_t row = 3 * static_cast<std::size_t>(clip.width);
  for (const auto& f : clip.frames) {
    const std::uint8_t* bytes = f.data();
    if (clip.stride() != row) {  // the frames' rows are padded to four bytes; ImageMagick wants them packed
      packed.resize(row * static_cast<std::size_t>(clip.height));
      for (int y = 0; y < clip.height; ++y)
        std::copy_n(f.data() + clip.stride() * static_cast<std::size_t>(y), row, packed.data() + row * std::size_t(y));
      bytes = packed.data();
    }
    Image* img =
        ConstituteImage(static_cast<size_t>(clip.width), static_cast<size_t>(clip.height), "BGR", CharPixel, bytes, e);
    if (img == nullptr) fail("constitute", e);
    AppendImageToList(&list, img);
  }
  QuantizeInfo info;
  GetQuantizeInfo(&info);
  info.number_colors = static_cast<size_t>(colours);
  info.tree_depth = static_cast<size_t>(tree_depth);
  info.dither = dither ? MagickTrue : MagickFalse;
  info.dither_method = dither ? FloydSteinbergDitherMethod : NoDitherMethod;
  if (QuantizeImages(&info, list) == MagickFalse) fail("quantize", &list->exception);
  std::vector<Mapped> out;
  for (Image* img = GetFirstImageInList(list); img != nullptr; img = GetNextImageInList(img)) {
    Mapped m;
    m.index_stride = static_cast<std::size_t>(clip.width);
    m.indices.resize(m.index_stride * static_cast<std::size_t>(clip.height));
    for (size_t i = 0; i < img->colors; ++i)
      m.palette.insert(m.palette.end(),
                       {ScaleQuantumToChar(img->colormap[i].blue), ScaleQuantumToChar(img->colormap[i].green),
                        ScaleQuantumToChar(img->colormap[i].red)});
    for (int y = 0; y < clip.height; ++y) {
      if (GetVirtualPixels(img, 0, y, img->columns, 1, e) == nullptr) fail("pixels", e);
      const IndexPacket* index = GetVirtualIndexQueue(img);
      if (index == nullptr) fail("indices", e);
      for (int x = 0; x < clip.width; ++x)
        m.indices[m.index_stride * std::size_t(y) + std::size_t(x)] = static_cast<std::uint8_t>(index[x]);
    }
    out.push_back(std::move(m));
  }
  DestroyImageList(list);
  DestroyExceptionInfo(e);
  return out;
}

}  // namespace bench
