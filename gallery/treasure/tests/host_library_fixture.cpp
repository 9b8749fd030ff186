// The gallery document functions that libgalwin.so gives the window functions, for the test programs,
// which link the Treasure window without the shared library.
#include "gallery/galwin.h"

CKGalleryDoc* GetGalleryDoc() { return gallery::g_pGalleryDoc; }

CKGalleryDoc* CreateGalleryDoc() {
  if (gallery::g_pGalleryDoc == nullptr) new CKGalleryDoc();
  return gallery::g_pGalleryDoc;
}
