// kvGetExtraSavePSPG: the undo copy of the option block, then the page record of the page asked for.
#include <cstring>

#include "platform/core/handle_table.h"
#include "platform/win/module_services.h"
#include "plugins/aviplug/advanced_page.h"
#include "plugins/aviplug/advanced_page_factory.h"
#include "plugins/aviplug/audio_page.h"
#include "plugins/aviplug/aviplug_strings.h"
#include "plugins/aviplug/compression_page.h"

namespace aviplug {

std::int32_t get_extra_save_page(vio::KvSaveInfo* job, vio::KvPropSheetPage* page, std::int32_t page_number) {
  KvSaveOptions& undo = page_undo_copy();
  std::memset(static_cast<void*>(&undo), 0, sizeof undo);
  if (job && job->options) {
    Locked<KvSaveOptions> opts(job->options);
    if (opts) undo = *opts.get();
  }
  if (page == nullptr) return 1;
  std::memset(page, 0, sizeof *page);
  page->size = sizeof *page;
  page->flags = vio::kPspHasHelp;
  static const vio::Handle32 instance =
      platform::core::handle_register(const_cast<void*>(KX_THIS_MODULE), platform::core::HandleKind::Other);
  page->instance = instance;
  // Pages 0 and 100 are "Komplex", 1 and 101 "Komprimierung", 102 the French build's "Audio" for a job with
  // sound; any other number gets a record that names no dialog.
  if (page_number == kAudioPageNumber && french_build()) {
    if (job == nullptr || job->has_audio == 0) return 0;
    page->dialog_id = kAudioPageDialogId;
    page->page_proc = audio_page_proc_handle();
    page->callback = audio_page_notify_handle();
  } else if (page_number == 0 || page_number == 100) {
    page->dialog_id = kAdvancedDialogId;
    page->page_proc = advanced_page_proc_handle();
    page->callback = advanced_page_notify_handle();
  } else if (page_number == 1 || page_number == 101) {
    page->dialog_id = page_number == 1 ? kCompressionDialogId : kCompressionLiteDialogId;
    page->page_proc = compression_page_proc_handle(page_number == 101);
    page->callback = compression_page_notify_handle();
  }
  return 1;
}

}  // namespace aviplug
