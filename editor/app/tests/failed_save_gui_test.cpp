// A save from the title editor's window that the disk refuses (here a file-size limit, which works for
// any user): the user is told once, the document stays modified and the old file stays. The save is what
// the toolkit's "Yes" to saving on exit runs; its failure keeps the window.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "editor/app/tests/gui_harness.h"

namespace editor::wxui {
namespace {

using namespace gui;

TEST(FailedSaveGui, RefusedWriteShowsTheMessageOnceAndKeepsTheTitleModified) {
  app();
  TitleViewAdapter* view = current_view();
  ASSERT_NE(view, nullptr);
  auto* doc = static_cast<TitleDocument*>(view->GetDocument());
  const std::filesystem::path path = kx::testing::fresh_output_dir("failed-save") / "title.z3d";
  doc->SetFilename(wxString::FromUTF8(path.string()), true);
  doc->SetDocumentSaved(true);
  doc->Modify(true);
  ASSERT_TRUE(doc->Save());
  const std::string before = file_text(path);

  type_and_enter(app().mainFrame()->titleEdit(), "A LONGER TITLE THAN BEFORE");
  doc->core().current->texture.allocate(24, 64, 64);  // more than the limit below lets through
  doc->core().current->textureState = title::kWrapFlat;
  ASSERT_TRUE(doc->IsModified());
  boxes().texts.clear();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  const rlimit small{8192, old.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = doc->Save();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  pump(200);

  EXPECT_FALSE(saved);
  ASSERT_EQ(boxes().texts.size(), 1u);
  EXPECT_EQ(boxes().texts[0], "Unable to write to file " + path.string() + " (file too large).");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(file_text(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);  // no copy left
  // Once the disk takes it again the same title saves.
  doc->core().current->textureState = title::kTextureNotApplied;
  EXPECT_TRUE(doc->Save());
  EXPECT_FALSE(doc->IsModified());
  doc->core().current->texture = title::ImageBuffer{};
}

}  // namespace
}  // namespace editor::wxui
