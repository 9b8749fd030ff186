/*
 * Gathers the option pages a plug-in offers for a format and decides which notifications the open
 * sheet sends them. Each notification goes through send, and show is the one place that moves
 * current_, so the index and the view change together. start comes first: until then no page has
 * been activated, though current_ already reads 0.
 */
#include "hosts/viohost/save_sheet.h"

#include <filesystem>
#include <utility>

#include "platform/core/handle_table.h"

namespace viohost {

std::vector<vio::KvPropSheetPage> save_pages(const VioPlugin& plugin, int format, vio::KvSaveInfo& job,
                                             bool second_set) {
  std::vector<vio::KvPropSheetPage> records;
  if (format < 0 || format >= plugin.format_count()) return records;
  auto get_page = plugin.op<vio::KvGetExtraSavePSPGFn>(format, vio::kOpGetExtraSavePSPG);
  if (get_page == nullptr) return records;
  const vio::KvFormatInfo& f = plugin.format(format);
  const int count = second_set ? f.pages_second : f.pages_first;
  const int first = second_set ? 100 : 0;
  for (int i = 0; i < count; ++i) {
    // A fresh zeroed record for each page, so a field the plug-in leaves alone reads as 0 and the
    // test below drops it.
    vio::KvPropSheetPage record{};
    if (get_page(&job, &record, first + i) != 1 || record.dialog_id == 0 || record.page_proc == 0) continue;
    records.push_back(record);
  }
  return records;
}

std::string framework_help_file(const std::string& plugin_path) {
  return (std::filesystem::path(plugin_path).parent_path() / "VIO.HLP").string();
}

SaveSheet::SaveSheet(SaveSheetView& view, std::vector<vio::KvPageNotifyProc> notify, std::vector<void*> pages)
    : view_(view), notify_(std::move(notify)), pages_(std::move(pages)) {}

std::int32_t SaveSheet::send(int page, std::int32_t code) const {
  // An index outside the list or a page without a function answers 0, which the callers take as
  // consent.
  if (page < 0 || std::size_t(page) >= notify_.size() || notify_[std::size_t(page)] == nullptr) return 0;
  return notify_[std::size_t(page)](pages_[std::size_t(page)], code);
}

void SaveSheet::show(int page) {
  current_ = page;
  view_.show_page(page);
  send(page, vio::kPsnSetActive);
}

void SaveSheet::start() {
  if (!pages_.empty()) show(0);
}

bool SaveSheet::change_page(int to) {
  if (to == current_ || to < 0 || std::size_t(to) >= pages_.size()) return true;
  if (send(current_, vio::kPsnKillActive) == vio::kPageStays) return false;
  show(to);
  return true;
}

bool SaveSheet::ok() {
  if (send(current_, vio::kPsnKillActive) == vio::kPageStays) return false;
  // Pages apply in order and the first refusal ends the loop: if page 1 of three refuses, page 0
  // has already applied and page 2 is not asked.
  for (int i = 0; std::size_t(i) < pages_.size(); ++i)
    if (send(i, vio::kPsnApply) == vio::kPageStays) {
      if (i != current_) show(i);
      return false;
    }
  return true;
}

bool SaveSheet::cancel() {
  if (send(current_, vio::kPsnQueryCancel) == vio::kPageStays) return false;
  for (int i = 0; std::size_t(i) < pages_.size(); ++i) send(i, vio::kPsnReset);
  return true;
}

void SaveSheet::help() { send(current_, vio::kPsnHelp); }

}  // namespace viohost
