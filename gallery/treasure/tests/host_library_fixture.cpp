// The gallery document functions that libgalwin.so gives the window functions, for the test programs,
// which link the Treasure window without the shared library.
#include "gallery/galwin.h"

int CreateGalleryDoc() {
  if (gallery::g_pGalleryDoc == nullptr) new CKGalleryDoc();
  return gallery::g_pGalleryDoc != nullptr ? 1 : 0;
}

CKGalleryDoc* GetGalleryDoc() {
  CreateGalleryDoc();
  return gallery::g_pGalleryDoc;
}
