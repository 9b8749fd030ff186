// The two functions a toolkit page of a video plug-in hands its host through the page record, as handles
// (kind Other): the factory that makes the page as a child of the host's window for a job, and the function
// the host sends the property-sheet notifications to. `Page` is a wxWindow made as Page(parent, job,
// extra...) whose logic() has init() and notify(code).
//   record.page_proc = save_page_factory<WxAdvancedPage>();
//   record.callback = save_page_notify<WxAdvancedPage>();
#pragma once

#include <wx/window.h>

#include "platform/core/handle_table.h"
#include "plugins/vio_contract.h"

namespace vio_support {

template <typename Page, auto... Extra>
vio::Handle32 save_page_factory() {
  static const vio::KvPageFactory make = [](void* parent, vio::KvSaveInfo* job) -> void* {
    auto* page = new Page(static_cast<wxWindow*>(parent), job, Extra...);
    page->logic().init();
    return static_cast<wxWindow*>(page);
  };
  static const vio::Handle32 h =
      platform::core::handle_register(reinterpret_cast<void*>(make), platform::core::HandleKind::Other);
  return h;
}

template <typename Page>
vio::Handle32 save_page_notify() {
  static const vio::KvPageNotifyProc notify = [](void* page, std::int32_t code) -> std::int32_t {
    auto* p = dynamic_cast<Page*>(static_cast<wxWindow*>(page));
    return p ? p->logic().notify(code) : 0;
  };
  static const vio::Handle32 h =
      platform::core::handle_register(reinterpret_cast<void*>(notify), platform::core::HandleKind::Other);
  return h;
}

}  // namespace vio_support
