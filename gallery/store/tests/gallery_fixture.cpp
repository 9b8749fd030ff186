#include "gallery/store/tests/gallery_fixture.h"

#include "platform/testing/test_support.h"

void GalleryTest::SetUp() {
  dir_ = kx::testing::output_path("dir");
  std::filesystem::remove_all(dir_);
  settings_.emplace(dir_ / "settings");
  doc_ = std::make_unique<CKGalleryDoc>();
  CKGalleryDoc::TakeSaveConflicts();  // an earlier test of this process may have left some
}

void GalleryTest::TearDown() {
  doc_.reset();
  settings_.reset();
}
