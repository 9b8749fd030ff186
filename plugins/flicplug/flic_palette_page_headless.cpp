// Builds without a toolkit have no page to create.
#include "plugins/flicplug/flic_palette_page.h"

namespace flicplug {
vio::Handle32 palette_page_proc_handle() { return 0; }
vio::Handle32 palette_page_notify_handle() { return 0; }
}  // namespace flicplug
