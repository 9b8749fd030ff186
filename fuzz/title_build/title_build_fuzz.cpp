// Fuzz target: a stored title record (file, clipboard, preset) through the one record reader and, when
// accepted, through everything the engine does with it: glyphs of every cell, bevel, extrusion, the mesh
// of the whole title within its budget, and one rendered frame. Short inputs are laid over the default
// record as (offset, byte) edits, so that the fuzzer reaches the character cells and steps at once.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/glyph/crt_random.h"
#include "engine/render/antialias_settings.h"
#include "engine/render/d3d_render.h"
#include "engine/support/message_box.h"
#include "platform/d3d/memory_window.h"
#include "title/title_record.h"

namespace {

class SilentBoxes : public engine::MessageBoxSink {
 public:
  int ShowMessageBox(const std::string&, std::uint32_t, std::uint32_t) override { return engine::kIdOk; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SilentBoxes boxes;
  engine::SetMessageBoxSink(&boxes);
  engine::SetAntiAliasSettings(1, 0);  // one pass: the fuzzer's time goes to the geometry
  engine::glyph::crt_pin_seed(12345u);
  std::vector<std::uint8_t> bytes(data, data + size);
  if (size < title::kTitleRecordSize) {
    std::vector<std::uint8_t> base;
    title::encode_title_record(base, title::TitleRecord{});
    for (std::size_t i = 0; i + 2 < size; i += 3) {
      const std::size_t off = (std::size_t{data[i]} | std::size_t{data[i + 1]} << 8) % base.size();
      base[off] = data[i + 2];
    }
    bytes = std::move(base);
  }
  title::TitleRecord record;
  if (title::read_title_record(bytes, record) != title::TitleRecordCheck::Ok) return 0;
  // Pixel blocks do not follow in this input: the headers say only what a stream would carry.
  record.texture = title::ImageBuffer{};
  record.backgroundImage = title::ImageBuffer{};
  platform::d3d::MemoryWindow window;
  engine::CD3DRender renderer(&window, &record, 32, 64, 48, true);
  if (renderer.m_initialised) renderer.Redraw();
  return 0;
}
