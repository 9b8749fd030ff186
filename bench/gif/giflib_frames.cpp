/*
 * Streams the mapped frames through giflib's encoder in file order: screen description, looping
 * block, then a graphics control block, image description and pixel rows per frame. The first
 * failed write clears ok, which skips the remaining writes but still reaches the free and the
 * close.
 */
#include "bench/gif/giflib_frames.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace bench {

bool write_gif_frames(const std::filesystem::path& path, int width, int height, const std::vector<Mapped>& frames,
                      int delay) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) return false;
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, nullptr) == GIF_OK;
  // The looping block (NETSCAPE2.0, loop for ever).
  const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  const GifByteType loop[] = {1, 0, 0};
  ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof app, app) == GIF_OK &&
       EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
  // One table serves all frames: giflib copies it for each image description, so it can be
  // refilled and is freed once here.
  ColorMapObject* map = GifMakeMapObject(256, nullptr);
  for (const Mapped& m : frames) {
    if (!ok) break;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    const std::size_t n = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_OK;
    const std::size_t colours = std::min<std::size_t>(256, m.palette.size() / 3);
    // Entries past a shorter palette become black instead of keeping the previous frame's colours.
    // The palette is stored blue, green, red, hence the reversed indices below.
    std::memset(map->Colors, 0, 256 * sizeof(GifColorType));
    for (std::size_t i = 0; i < colours; ++i)
      map->Colors[i] = {m.palette[3 * i + 2], m.palette[3 * i + 1], m.palette[3 * i]};
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, map) == GIF_OK;
    for (int y = 0; ok && y < height; ++y)
      ok = EGifPutLine(gif, const_cast<GifByteType*>(m.indices.data() + std::size_t(y) * m.index_stride), width) ==
           GIF_OK;
  }
  GifFreeMapObject(map);
  // The close comes first in the expression so that it runs even when ok is already false.
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

}  // namespace bench
