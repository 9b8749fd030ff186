// Memory of the undo history: a title with a 1024x1024 texture and a 1920x1080 background, then 99 edits,
// each recording a snapshot (whole-title and image snapshots among them); one edit in five paints into the
// texture or the background, as loading or pasting a picture does. Snapshots share unchanged pixel blocks,
// so only a painted image costs a copy. Against a yardstick written here (no library keeps this history): a
// history that copies the pixels into every snapshot that names them, measured the same way. Last line:
// ratio = the yardstick's resident growth / ours.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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

// One edit of the 99: its snapshot mask, and which image (if any) it paints into.
struct Edit {
  std::int32_t mask;
  int paints;  // 0 none, 1 texture, 2 background
};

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

  const Edit edits[] = {{0, 0},
                        {editor::kGroupTextureImage, 1},
                        {editor::kGroupBackgroundImage, 0},
                        {editor::kGroupShape, 0},
                        {editor::kGroupLightColour, 0},
                        {editor::kGroupTexture | editor::kGroupTextureImage, 0},
                        {editor::kGroupPlacement, 0},
                        {editor::kGroupBackgroundColour | editor::kGroupBackgroundImage, 2},
                        {editor::kGroupText, 0},
                        {editor::kGroupCamera | (editor::kGroupCamera << 16), 0}};
  auto paint = [](title::ImageBuffer& img, int i) {
    std::uint8_t* p = img.mutable_pixels();
    for (std::uint64_t k = 0; k < img.byte_size(); k += 4096) p[k] = static_cast<std::uint8_t>(i);
  };
  for (int i = 0; i < 99; ++i) {
    const Edit& e = edits[i % 10];
    doc.PushUndo(e.mask);
    doc.current->extrusion = 0.1 * i;
    doc.current->position[0] = static_cast<float>(i);
    if (e.paints == 1) paint(doc.current->texture, i);
    if (e.paints == 2) paint(doc.current->backgroundImage, i);
  }
  const std::uint64_t after = resident();
  const std::uint64_t used = after > base ? after - base : 1;
  const std::size_t held = doc.undoHistory.undo_size();

  // The yardstick: the same edits on plain pixel arrays, copied into each snapshot that names them.
  const std::uint64_t yardstickBase = resident();
  std::vector<std::uint8_t> texture(doc.current->texture.byte_size(), 1),
      background(doc.current->backgroundImage.byte_size(), 2);
  std::vector<std::vector<std::uint8_t>> history;
  for (int i = 0; i < 99; ++i) {
    const Edit& e = edits[i % 10];
    if (e.mask == 0 || (e.mask & editor::kGroupTextureImage)) history.push_back(texture);
    if (e.mask == 0 || (e.mask & editor::kGroupBackgroundImage)) history.push_back(background);
    std::vector<std::uint8_t>& target = e.paints == 1 ? texture : background;
    if (e.paints)
      for (std::size_t k = 0; k < target.size(); k += 4096) target[k] = static_cast<std::uint8_t>(i);
  }
  const std::uint64_t yardstickAfter = resident();
  const std::uint64_t yardstickUsed =
      (yardstickAfter > yardstickBase ? yardstickAfter - yardstickBase : 0) + (withImages - base);

  std::printf(
      "undo memory: 99 snapshots of a title with a 1024x1024 and a 1920x1080 24-bit image, 20 edits painting\n");
  std::printf("ours: the document's undo history, sharing unchanged pixel blocks between snapshots\n");
  std::printf("yardstick (written here, not a library): a history copying the pixels into each snapshot\n");
  std::printf("%-52s %12s\n", "", "MiB");
  std::printf("%-52s %12.2f\n", "one copy of the two images", images / 1048576.0);
  std::printf("%-52s %12.2f\n", "ours: resident after loading the images", (withImages - base) / 1048576.0);
  std::printf("%-52s %12.2f\n", "ours: resident after 99 snapshots", used / 1048576.0);
  std::printf("%-52s %12.2f\n", "yardstick (copying snapshots): resident after 99", yardstickUsed / 1048576.0);
  std::printf("%-52s %12.2f\n", "peak resident memory of the process", peak_resident() / 1048576.0);
  std::printf("snapshots held: %zu (yardstick: %zu image copies)\n", held, history.size());
  std::printf("yardstick's resident growth / ours:\n");
  std::printf("ratio: %.2f\n", static_cast<double>(yardstickUsed) / static_cast<double>(used));
  return 0;
}
