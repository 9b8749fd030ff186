// What the gallery library does when a host loads and unloads it: the interface font from shellcfg
// (bound by ordinal 3 of its table), the help path beside the library, listening for announcements, and
// deleting the document at unload; and its own ordinal table.
#include <array>
#include <new>

#include "gallery/galwin.h"
#include "gallery/store/gallery_strings.h"
#include "gallery/store/payload_codec.h"
#include "gallery/treasure/treasure_api.h"
#include "gallery/treasure/tw_settings.h"
#include "platform/win/broadcast_bus.h"
#include "platform/win/module_services.h"
#include "platform/win/ordinal_table.h"
#include "platform/win/win_records.h"

namespace gallery {
platform::win::BroadcastReceiver& announcement_receiver();

}  // namespace gallery

namespace {

using KlcGetInfo = LONG (*)(HINSTANCE, int, void*);

void load_interface_font() {
  HMODULE shellcfg = platform::win::LoadLibraryA("libshellcfg.so");
  if (shellcfg == nullptr) return;
  std::array<std::uint8_t, kLogFontSize> bytes{};
  if (auto fn = reinterpret_cast<KlcGetInfo>(platform::win::GetProcAddressOrdinal(shellcfg, 3)))
    if (fn(KX_THIS_MODULE, 200, bytes.data())) platform::win::decode(bytes, treasure::interface_font());
  platform::win::FreeLibrary(shellcfg);  // still loaded: this library needs it
}

__attribute__((constructor)) void galwin_process_attach() {
  gallery::AllocatePackBuffer();
  // A host that starts with its memory nearly spent still loads the library: what could not be had
  // here is made on first use, and an operation that needs it then says it is out of memory.
  try {
    load_interface_font();
    treasure::help_file() =
        platform::win::module_directory(KX_THIS_MODULE) + gallery::gallery_string(gallery::kStrHelpFile) + ">d";
    gallery::announcement_receiver();
  } catch (const std::bad_alloc&) {
  }
}

// The document first: its galleries write their trees through the scratch buffer.
__attribute__((destructor)) void galwin_process_detach() {
  delete gallery::g_pGalleryDoc;
  gallery::FreePackBuffer();
}

}  // namespace

// Hosts that read dragged gallery data bind this one entry point by its number.
KX_ORDINAL_TABLE({108, "GetClipBoardDataHeader", KX_ORDINAL_FN(GetClipBoardDataHeader)});
