// Memory of the undo history: a title with a 1024x1024 texture and a 1920x1080 background, then 99 edits,
// each recording a snapshot (whole-title and image snapshots among them). Snapshots share unchanged pixel
// blocks, so the budget is twice one copy of the images; the peer figure is what copying the pixels into
// every snapshot would take. Last line: ratio = budget / memory used.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "editor/document/title_forge_doc.h"
#include "editor/document/title_groups.h"

namespace {

// Resident memory now, in bytes.
std::uint64_t resident() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, pages = 0;
  statm >> size >> pages;
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t peak_resident() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<std::uint64_t>(u.ru_maxrss) * 1024;
}

void fill(title::ImageBuffer& img, std::uint8_t seed) {
  std::uint8_t* p = img.mutable_pixels();
  for (std::uint64_t i = 0; i < img.byte_size(); ++i) p[i] = static_cast<std::uint8_t>(seed + i * 13);
}

}  // namespace

int main() {
  using namespace editor;
  std::uint64_t base = resident();
  CTitleForgeDoc doc;
  doc.OnNewDocument();
  doc.current->texture.allocate(24, 1024, 1024);
  fill(doc.current->texture, 1);
  doc.current->textureState = title::kWrapFlat;
  doc.current->backgroundImage.allocate(24, 1920, 1080);
  fill(doc.current->backgroundImage, 2);
  doc.current->backgroundImageOn = 1;
  const std::uint64_t images = doc.current->texture.byte_size() + doc.current->backgroundImage.byte_size();
  std::uint64_t withImages = resident();

  const std::int32_t masks[] = {0,
                                kGroupTextureImage,
                                kGroupBackgroundImage,
                                kGroupShape,
                                kGroupLightColour,
                                kGroupTexture | kGroupTextureImage,
                                kGroupPlacement,
                                kGroupBackgroundColour | kGroupBackgroundImage,
                                kGroupText,
                                kGroupCamera | (kGroupCamera << 16)};
  std::uint64_t copyingPeer = 0;
  for (int i = 0; i < 99; ++i) {
    std::int32_t mask = masks[i % 10];
    doc.PushUndo(mask);
    if (mask == 0 || (mask & kGroupTextureImage)) copyingPeer += doc.current->texture.byte_size();
    if (mask == 0 || (mask & kGroupBackgroundImage)) copyingPeer += doc.current->backgroundImage.byte_size();
    doc.current->extrusion = 0.1 * i;  // the edit itself leaves the pixels alone
    doc.current->position[0] = static_cast<float>(i);
  }
  std::uint64_t after = resident();
  std::uint64_t used = after > base ? after - base : 1;
  std::uint64_t budget = 2 * images;

  std::printf("undo memory: 99 snapshots of a title with a 1024x1024 and a 1920x1080 24-bit image\n");
  std::printf("%-52s %12s\n", "", "MiB");
  std::printf("%-52s %12.2f\n", "one copy of the two images", images / 1048576.0);
  std::printf("%-52s %12.2f\n", "resident after loading the images (above start)", (withImages - base) / 1048576.0);
  std::printf("%-52s %12.2f\n", "resident after 99 snapshots (above start)", used / 1048576.0);
  std::printf("%-52s %12.2f\n", "snapshots copying their pixels would add", copyingPeer / 1048576.0);
  std::printf("%-52s %12.2f\n", "budget (twice one copy)", budget / 1048576.0);
  std::printf("%-52s %12.2f\n", "peak resident memory of the process", peak_resident() / 1048576.0);
  std::printf("snapshots held: %zu\n", doc.undoHistory.undo_size());
  std::printf("ratio: %.2f\n", static_cast<double>(budget) / static_cast<double>(used));
  return 0;
}
