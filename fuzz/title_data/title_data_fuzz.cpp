// Feeds arbitrary bytes to the reader of pasted title data: it must refuse or accept, never read outside
// the block, and an accepted block's pixel blocks must lie inside it and copy to images of their headers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "editor/app/clipboard/clipboard_title_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs shorter than a record are laid over a block with both pictures, so that the size checks are hit.
  std::vector<std::uint8_t> block(data, data + size);
  if (size < title::kTitleRecordSize) {
    title::TitleRecord r;
    r.texture.allocate(24, 3, 2);
    r.backgroundImage.allocate(8, 5, 1);
    std::vector<std::uint8_t> base;
    editor::EncodeTitleData(r, base);
    for (std::size_t i = 0; i + 2 < size; i += 3) {
      const std::size_t off = (std::size_t{data[i]} | std::size_t{data[i + 1]} << 8) % (base.size() + 1);
      if (off == base.size()) base.pop_back();
      else base[off] = data[i + 2];
    }
    block = std::move(base);
  }
  editor::PastedTitle pasted;
  if (editor::ReadTitleData(block, pasted) != editor::TitleDataCheck::Ok) return 0;
  const std::uint8_t* end = block.data() + block.size();
  for (auto span : {pasted.texturePixels, pasted.backgroundPixels})
    if (!span.empty() && (span.data() < block.data() || span.data() + span.size() > end)) std::abort();
  title::ImageBuffer t, b;
  if (pasted.CopyTexture(t) && t.byte_size() != pasted.texturePixels.size()) std::abort();
  if (pasted.CopyBackground(b) && b.byte_size() != pasted.backgroundPixels.size()) std::abort();
  return 0;
}
