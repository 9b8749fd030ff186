// The gallery's three clipboard and drag formats: a temporary folder of the dragged items written as the
// gallery archive's records in record modes 1 ("Kestrix_Treasure"), 2 ("Kestrix_Treasure_Header") and 3
// ("Kestrix_Treasure_Internal"). The grid renders them; the folder tree and the grid read them back.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gallery/store/ck_folder.h"
#include "gallery/treasure/application_name.h"

namespace treasure {

inline constexpr const char* kFormatTreasure = "Kestrix_Treasure";
inline constexpr const char* kFormatHeader = "Kestrix_Treasure_Header";
inline constexpr const char* kFormatInternal = "Kestrix_Treasure_Internal";

enum class TreasureFormat { Treasure = 1, Header = 2, Internal = 3 };

// The bytes of one format for the selected items (ascending indices) of `source`; empty when nothing
// could be added. `app_name` names the temporary folder (the host program's name).
std::vector<std::uint8_t> RenderTreasureFormat(CKFolder& source, const std::vector<int>& selection,
                                               TreasureFormat format, const std::string& app_name);

// The bytes of one format for a dragged folder: the temporary folder, named after the program and with the
// folder's types and rights, holds the folder itself (its items, payloads loaded, and its sub-folders) as
// its one sub-folder. The folder is not changed; its storages are left open.
std::vector<std::uint8_t> RenderFolderFormat(CKFolder& folder, TreasureFormat format, const std::string& app_name);

// Reads the header form into `folder`; false for damaged data (the folder is then unspecified).
bool ReadTreasureHeader(CKFolder& folder, std::span<const std::uint8_t> bytes);
// Reads the internal (mode 3) or treasure (mode 1) form into a new temporary folder that owns the items
// (or, for a dragged folder, the folder as its one sub-folder); null for damaged data.
std::unique_ptr<CKFolder> ReadTreasureItems(std::span<const std::uint8_t> bytes, TreasureFormat format);

// The header form of a drag that this process runs, while it runs (null otherwise): the toolkit hands
// drag data over only at the drop, so targets of this process read the header from here while dragging.
const std::vector<std::uint8_t>* local_drag_header();
// Setting a header starts a drag: nothing of it has moved yet.
void set_local_drag_header(const std::vector<std::uint8_t>* header);
// Whether a target of this process took the running drag's items as a move: only then does the source
// delete them. A target in another process cannot tell the source what it did (the toolkit reports only the
// action it showed), so what it takes is a copy.
bool local_drop_moved();
void set_local_drop_moved();

}  // namespace treasure
