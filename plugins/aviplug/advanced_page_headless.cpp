// Builds without a toolkit have no page windows: the page record names the dialog but no factory.
#include "plugins/aviplug/advanced_page_factory.h"

namespace aviplug {

vio::Handle32 advanced_page_proc_handle() { return 0; }
vio::Handle32 advanced_page_notify_handle() { return 0; }
vio::Handle32 compression_page_proc_handle(bool) { return 0; }
vio::Handle32 compression_page_notify_handle() { return 0; }
vio::Handle32 audio_page_proc_handle() { return 0; }
vio::Handle32 audio_page_notify_handle() { return 0; }

}  // namespace aviplug
