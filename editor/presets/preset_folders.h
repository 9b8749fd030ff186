// The seven folder classes of the PresetShelf, one per preset kind: how each makes an item from the
// document, renders an item's thumbnail from the sample, and gives up an item's texture file on delete.
// The PresetShelf panel (thumb_wnd.h) constructs them in folder-index order; each loads its file when
// constructed and saves it when destroyed.
#pragma once

#include <memory>

#include "editor/presets/preset_folder.h"

namespace editor::presets {

// The common frame of the folders whose items are plain attribute sets (every kind but Animation).
class CAttributeFolder : public CPresetFolder {
 public:
  using CPresetFolder::CPresetFolder;
  std::int32_t ApplyItem(std::int32_t index) override;
  void AddItem(std::int32_t index, const PresetSource& source) override;

 protected:
  // Copies the kind's fields from the current key frame into a new zeroed item.
  virtual void Fill(PresetItem& item, const title::TitleRecord& record) = 0;
  void ReleaseItem(PresetItem& item) override;
};

class CStyleFolder : public CAttributeFolder {
 public:
  explicit CStyleFolder(std::filesystem::path dir);
  ~CStyleFolder() override;

 protected:
  void Fill(PresetItem& item, const title::TitleRecord& record) override;
};

class CColorFolder : public CAttributeFolder {
 public:
  explicit CColorFolder(std::filesystem::path dir);
  ~CColorFolder() override;

 protected:
  void Fill(PresetItem& item, const title::TitleRecord& record) override;
};

class CTextureFolder : public CAttributeFolder {
 public:
  explicit CTextureFolder(std::filesystem::path dir);
  ~CTextureFolder() override;

 protected:
  void Fill(PresetItem& item, const title::TitleRecord& record) override;
};

class CCameraFolder : public CAttributeFolder {
 public:
  explicit CCameraFolder(std::filesystem::path dir);
  ~CCameraFolder() override;

 protected:
  void Fill(PresetItem& item, const title::TitleRecord& record) override;
};

class CBkgndFolder : public CAttributeFolder {
 public:
  explicit CBkgndFolder(std::filesystem::path dir);
  ~CBkgndFolder() override;

 protected:
  void Fill(PresetItem& item, const title::TitleRecord& record) override;
};

class CGalleryFolder : public CAttributeFolder {
 public:
  explicit CGalleryFolder(std::filesystem::path dir);
  ~CGalleryFolder() override;

 protected:
  void Fill(PresetItem& item, const title::TitleRecord& record) override;
};

// The folder class of a kind, loaded from the presets folder.
std::unique_ptr<CPresetFolder> make_folder(FolderKind kind, const std::filesystem::path& dir);

// The texture store name an item holds (Texture, Gallery, Background and Animation items), or nullptr.
TextureName* texture_name_of(PresetItem& item);

}  // namespace editor::presets
