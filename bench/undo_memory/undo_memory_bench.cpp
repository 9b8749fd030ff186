// Memory of the undo history: a title with a 1024x1024 texture and a 1920x1080 background, then 99 edits,
// each recording a snapshot (whole-title and image snapshots among them); one edit in five paints into the
// texture or the background, as loading or pasting a picture does. Snapshots share unchanged pixel blocks,
// so only a painted image costs a copy. Against a yardstick written here (no library keeps this history): a
// history that copies the pixels into every snapshot that names them, measured the same way (its current
// images and its copies, counted once). Then every snapshot is undone in turn, and each image it restores
// must hold the pixels the yardstick copied at that edit. Last line: ratio = the yardstick's resident
// growth / ours.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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

void fill(std::uint8_t* p, std::uint64_t size, std::uint8_t seed) {
  for (std::uint64_t i = 0; i < size; ++i) p[i] = static_cast<std::uint8_t>(seed + i * 13);
}

// A paint stroke: one byte in each page.
void paint(std::uint8_t* p, std::uint64_t size, int i) {
  for (std::uint64_t k = 0; k < size; k += 4096) p[k] = static_cast<std::uint8_t>(i);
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
  fill(doc.current->texture.mutable_pixels(), doc.current->texture.byte_size(), 1);
  doc.current->textureState = title::kWrapFlat;
  doc.current->backgroundImage.allocate(24, 1920, 1080);
  fill(doc.current->backgroundImage.mutable_pixels(), doc.current->backgroundImage.byte_size(), 2);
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
  auto paint_image = [](title::ImageBuffer& img, int i) { paint(img.mutable_pixels(), img.byte_size(), i); };
  for (int i = 0; i < 99; ++i) {
    const Edit& e = edits[i % 10];
    doc.PushUndo(e.mask);
    doc.current->extrusion = 0.1 * i;
    doc.current->position[0] = static_cast<float>(i);
    if (e.paints == 1) paint_image(doc.current->texture, i);
    if (e.paints == 2) paint_image(doc.current->backgroundImage, i);
  }
  const std::uint64_t after = resident();
  const std::uint64_t used = after > base ? after - base : 1;
  const std::size_t held = doc.undoHistory.undo_size();

  // The yardstick: the same edits on plain pixel arrays, copied into each snapshot that names them. Its
  // growth holds its two images and their copies, as ours holds the document's images and its snapshots.
  const std::uint64_t yardstickBase = resident();
  std::vector<std::uint8_t> texture(doc.current->texture.byte_size()),
      background(doc.current->backgroundImage.byte_size());
  fill(texture.data(), texture.size(), 1);
  fill(background.data(), background.size(), 2);
  std::vector<std::vector<std::uint8_t>> history;
  // Per edit, its copies in `history` (-1: the snapshot does not name that image).
  std::vector<std::pair<int, int>> copies;
  for (int i = 0; i < 99; ++i) {
    const Edit& e = edits[i % 10];
    std::pair<int, int> at{-1, -1};
    if (e.mask == 0 || (e.mask & editor::kGroupTextureImage)) {
      at.first = static_cast<int>(history.size());
      history.push_back(texture);
    }
    if (e.mask == 0 || (e.mask & editor::kGroupBackgroundImage)) {
      at.second = static_cast<int>(history.size());
      history.push_back(background);
    }
    copies.push_back(at);
    std::vector<std::uint8_t>& target = e.paints == 1 ? texture : background;
    if (e.paints) paint(target.data(), target.size(), i);
  }
  const std::uint64_t yardstickAfter = resident();
  const std::uint64_t yardstickUsed = yardstickAfter > yardstickBase ? yardstickAfter - yardstickBase : 1;

  // Undone newest first, every snapshot gives back the images as they were at its edit.
  int restored = 0;
  auto same = [](const title::ImageBuffer& img, const std::vector<std::uint8_t>& want) {
    return img.byte_size() == want.size() && std::equal(want.begin(), want.end(), img.pixels());
  };
  for (int i = 98; i >= 0; --i) {
    if (!doc.undoHistory.PopUndo(doc)) {
      std::fprintf(stderr, "snapshot of edit %d is missing\n", i);
      return 1;
    }
    const auto [t, b] = copies[static_cast<std::size_t>(i)];
    if ((t >= 0 && !same(doc.current->texture, history[static_cast<std::size_t>(t)])) ||
        (b >= 0 && !same(doc.current->backgroundImage, history[static_cast<std::size_t>(b)]))) {
      std::fprintf(stderr, "undoing edit %d restores other pixels than it had\n", i);
      return 1;
    }
    restored += (t >= 0) + (b >= 0);
  }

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
  std::printf(
      "snapshots held: %zu (yardstick: %zu image copies); undone one by one, %d images restored as the\n"
      "yardstick copied them\n",
      held, history.size(), restored);
  std::printf("yardstick's resident growth / ours:\n");
  std::printf("ratio: %.2f\n", static_cast<double>(yardstickUsed) / static_cast<double>(used));
  return 0;
}
