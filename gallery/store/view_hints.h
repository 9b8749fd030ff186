// The view-update hints of the gallery document: what the store's operations, the flat interface and the
// Treasure window's panes tell every view of the document (the folder tree and the item views), and the
// one place their numbers are written.
#pragma once

enum ViewHint : long {
  kHintCurrentGallerySet = 1,      // SetCurrentGallery, ChangeGallery(index, 0)
  kHintCurrentFolderSet = 2,       // the tree chose another folder; a sort reordered the folder
  kHintContentChanged = 4,         // items or folders of the current gallery changed
  kHintRowsScrolled = 16,          // the editor view scrolled (applied to that view only)
  kHintItemsAdded = 32,            // items were dropped or added into a folder
  kHintGalleryActivated = 64,      // ChangeGallery(index, 1)
  kHintItemFont = 128,             // the item font changed
  kHintBeforeUnlink = 256,         // before folders go (linked folders removed, a folder deleted or moved)
  kHintEnsureVisible = 512,        // EnsureItemVisible found the item; the info is its index
  kHintFolderAddedInBatch = 1024,  // a batch of additions ended after a folder was added in it
  kHintCellSize = 2048,            // the thumbnail size or the display flags changed
  kHintRedraw = 4096,              // a gallery was reloaded or must be drawn again from memory
  kHintUpdatesEnded = 8192,        // a batch of updates ended
  kHintModeSwitched = 0x4000,      // the item pane changed view; the info is the old view
};
