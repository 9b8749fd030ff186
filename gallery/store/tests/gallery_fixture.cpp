#include "gallery/store/tests/gallery_fixture.h"

#include <cstdlib>

#include "platform/testing/test_support.h"

void GalleryTest::SetUp() {
  dir_ = kx::testing::output_path("dir");
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_ / "settings");
  setenv("KX_SETTINGS_ROOT", (dir_ / "settings").c_str(), 1);
  doc_ = std::make_unique<CKGalleryDoc>();
}

void GalleryTest::TearDown() {
  doc_.reset();
  unsetenv("KX_SETTINGS_ROOT");
}
