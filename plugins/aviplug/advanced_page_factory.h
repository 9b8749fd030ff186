// The toolkit side of the save-option pages: handles (kind Other) of the functions a host calls to create a
// page and to send it the property-sheet notifications; 0 in builds without a toolkit.
#pragma once

#include <cstdint>

#include "plugins/vio_contract.h"

namespace aviplug {

vio::Handle32 advanced_page_proc_handle();
vio::Handle32 advanced_page_notify_handle();
// "Komprimierung": dialog 193, or 194 (lite) without preview and palette file.
vio::Handle32 compression_page_proc_handle(bool lite);
vio::Handle32 compression_page_notify_handle();
// "Audio" of the French build: dialog 105.
vio::Handle32 audio_page_proc_handle();
vio::Handle32 audio_page_notify_handle();

// kvGetExtraSavePSPG: keeps the undo copy of the option block and fills the page record.
std::int32_t get_extra_save_page(vio::KvSaveInfo* job, vio::KvPropSheetPage* page, std::int32_t page_number);

}  // namespace aviplug
