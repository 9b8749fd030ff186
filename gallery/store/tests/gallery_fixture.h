// What the gallery store's tests share: a folder of the test's own with a settings root inside, and the
// gallery document (the file mutexes live there) for the test's length.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gallery/store/ck_gallery_doc.h"
#include "platform/testing/scoped_env.h"

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string path(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
  std::unique_ptr<CKGalleryDoc> doc_;
  std::optional<kx::testing::ScopedSettingsRoot> settings_;
};
