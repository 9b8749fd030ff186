/*
 * Clears title records, copies selected groups of their fields by folding over a table of rows,
 * and narrows doubles to 32-bit integers.
 */
#include "editor/document/title_groups.h"

#include <cmath>
#include <limits>
#include <tuple>

namespace editor {

void zero_title_record(title::TitleRecord& r) { title::kRecordFields.clear(r); }

void copy_field_groups(title::TitleRecord& t, const title::TitleRecord& s, std::int32_t groups) {
  std::apply([&](const auto&... row) { ((groups & row.undo ? row.copy(t, s) : void()), ...); }, title::kUndoRows);
}

std::int32_t saturate_to_int32(double v) {
  // NaN fails both range comparisons below and would reach the cast, whose result would be
  // undefined.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace editor
