// How the gallery opens and creates its compound files: the options every open and create of a gallery
// file passes to the storage layer. Tests set write faults here to stop a save at any write.
#pragma once

#include "platform/storage/compound_file.h"

namespace gallery {

platform::storage::OpenOptions& gallery_file_options();

}  // namespace gallery
