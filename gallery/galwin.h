// The gallery library's exported interface for host programs (libgalwin.so): the classes of the store
// (CKFolder, CKGallery, CKItem, CKGalleryDoc) and the plain functions that take a gallery handle and a
// folder path ("A\B" below the root; empty parts skipped). A gallery handle is a 32-bit value from the
// process-wide handle table, 0 for none; every function does nothing and fails for handle 0.
//
//   DWORD g = CreateGallery("Pictures", "/home/me/pics.gal", 0xFFFFFFFF, kTrustUserFolder, 0);
//   auto* item = new CKItem("sunset"); item->ChangeCache(GalAlloc(n), n); ...
//   AddItem(g, "Holidays\\2026", item);        // the folder now owns the item; the gallery is saved
//   CKItem* found = GetItemEx(g, "Holidays\\2026", hostId);
#pragma once

#include <string>

#include "gallery/store/ck_gallery_doc.h"
#include "gallery/store/host_callbacks.h"

// Galleries
KX_GALWIN_API DWORD LoadGallery(const char* path);
KX_GALWIN_API DWORD CreateGallery(const char* name, const char* path, DWORD adopt, DWORD trusty, DWORD extra);
KX_GALWIN_API int CreateGalleryFile(const char* name, const char* path, DWORD adopt, DWORD trusty, DWORD extra);
KX_GALWIN_API int SetCurrentGallery(DWORD handle, const char* path);
KX_GALWIN_API DWORD GetCurrentGallery();
KX_GALWIN_API CKFolder* GetCurrentFolder(DWORD handle);
KX_GALWIN_API CKFolder* GetFirstFolder(DWORD handle);
KX_GALWIN_API CKFolder* GetNextFolder(DWORD handle, CKFolder* folder);
KX_GALWIN_API void UpdateGallery(DWORD handle);
KX_GALWIN_API int ReloadGallery(DWORD handle);
KX_GALWIN_API int LinkFile(DWORD handle, const char* path);
KX_GALWIN_API int CreateFolder(DWORD handle, const char* path);
KX_GALWIN_API int CreateFolder(DWORD handle, const char* path, DWORD adopt, DWORD trusty, DWORD extra);
// The folder argument is the folder itself on this platform (a folder handle was its address).
KX_GALWIN_API int EnumerateAllItems(CKFolder* folder);
KX_GALWIN_API int EnumerateAllFolders(CKFolder* folder);
KX_GALWIN_API int EnsureItemVisible(DWORD handle, const char* path, int host_id);
KX_GALWIN_API CKFolder* FindFolderByPath(DWORD handle, const char* path);
// The gallery behind a handle, or null.
KX_GALWIN_API CKGallery* GalleryFromHandle(DWORD handle);
KX_GALWIN_API DWORD HandleOfGallery(CKGallery* gallery);

// Items
KX_GALWIN_API int AddItem(DWORD handle, const char* path, CKItem* item);
KX_GALWIN_API int AddItem(DWORD handle, const char* path, CKItem** items, int count);
KX_GALWIN_API DWORD AddItemExBegin(DWORD handle);
KX_GALWIN_API DWORD DeleteItemExBegin(DWORD handle);
KX_GALWIN_API DWORD UpdateItemExBegin(DWORD handle);
KX_GALWIN_API int AddItemEx(DWORD handle, const char* path, CKItem* item);
KX_GALWIN_API int AddItemEx(DWORD handle, const char* path, DWORD adopt, DWORD trusty, CKItem* item);
KX_GALWIN_API void AddItemExEnd(DWORD handle, int no_save);
KX_GALWIN_API int DeleteItemEx(DWORD handle, const char* path, int host_id);
KX_GALWIN_API int DeleteItemEx2(DWORD handle, const char* path, DWORD stream_number);
KX_GALWIN_API void DeleteItemExEnd(DWORD handle, int no_save);
KX_GALWIN_API int DeleteAllItems(DWORD handle, const char* path);
KX_GALWIN_API CKItem* UpdateItemEx(DWORD handle, const char* path, int host_id);
KX_GALWIN_API CKItem* UpdateItemEx2(DWORD handle, const char* path, DWORD stream_number);
KX_GALWIN_API CKItem* GetItemEx(DWORD handle, const char* path, int host_id);
KX_GALWIN_API void UpdateItemExEnd(DWORD handle, const char* path, int no_save);

// The path of a folder of the library gallery from its top ("\Bibliothèque\A\B"), at most 255 bytes
// and a terminator into `out` (256 bytes); 0 and `out` untouched for a folder of another gallery.
KX_GALWIN_API int GenerateFolderPath(CKFolder* folder, char* out);

// The library gallery
KX_GALWIN_API std::string GetLibraryPath();
KX_GALWIN_API std::string GetLibraryFolderName();
KX_GALWIN_API DWORD LoadLibraryGallery();
KX_GALWIN_API int ReleaseLibraryGallery(DWORD handle);
KX_GALWIN_API int AddItemsToLibrary2(CKItem** items, int count, const char* path);

// File types and descriptions
KX_GALWIN_API int BuildFileTypeFilter(CKFolder* folder, std::string& filter);
KX_GALWIN_API std::string FormatFileSize(std::uint64_t bytes);
KX_GALWIN_API std::string MakeFileItemDescription(const std::string& file_name);

// The process's gallery document (GetGalleryDoc makes it on first use) and the announcements of other
// processes. CreateGalleryDoc makes the document when there is none: 1 when it exists afterwards, else 0.
KX_GALWIN_API CKGalleryDoc* GetGalleryDoc();
KX_GALWIN_API int CreateGalleryDoc();
// Handles the announcements ("Treasure Window File Update", "Treasure Window Library Will Update") that
// arrive from other processes within timeout_ms, as the Treasure window's receivers do; gives how many.
// A host's message loop calls it; `seen`, when given, is told of each one after it was handled.
using GalleryAnnouncementProc = void (*)(const char* name, const char* path, std::int64_t value, int sender_pid);
KX_GALWIN_API int DispatchGalleryAnnouncements(int timeout_ms, GalleryAnnouncementProc seen = nullptr);
