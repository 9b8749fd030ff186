// The attribute groups of a title record that undo records and restores, the all-zero record a new
// document starts from, and saturating float-to-integer conversion. Used by the document, the undo
// history and the key-frame code.
#pragma once

#include <cstdint>
#include <tuple>

#include "title/title_field_groups.h"
#include "title/title_record.h"
#include "title/undo_groups.h"

namespace editor {

// The attribute group mask's bits, named for the editor as for the record's rows.
using title::UndoGroup;
using enum title::UndoGroup;
// The groups that copy record fields (rows of a snapshot); the others are images, extent and settings.
constexpr std::int32_t kFieldGroups = std::apply([](const auto&... row) { return (row.undo | ...); }, title::kUndoRows);

// Every field 0, both images empty (recordSize 0): the state of a record that was never set up.
void zero_title_record(title::TitleRecord& r);
// Copies the fields of the groups in `groups` (bits of kFieldGroups) from source to target.
void copy_field_groups(title::TitleRecord& target, const title::TitleRecord& source, std::int32_t groups);

// Truncates toward zero; NaN gives 0, values beyond the int32 range the nearest end of it.
std::int32_t saturate_to_int32(double v);

}  // namespace editor
