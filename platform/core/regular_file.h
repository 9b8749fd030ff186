// Opening a file that a user named (a title, a picture, a gallery, a plug-in's input, a settings file):
// the open never waits on a FIFO or a device, and only a regular file is taken. Every reader of such a
// file opens it through here, so a FIFO named like a title cannot hang the program.
//   UniqueFd fd = open_regular_file(path); if (!fd) ... "Unable to open file" ... (errno says why)
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/fd_io.h"

namespace platform::core {

// Opens with `flags` (O_RDONLY or O_RDWR, O_CLOEXEC added) without blocking, then checks the file: an
// empty UniqueFd when it cannot be opened (errno from open(2)) or is not a regular file (errno EISDIR for
// a folder, EINVAL for a FIFO, socket or device). The descriptor returned blocks as usual. `opened`, when
// given, receives the file's status as the check found it.
UniqueFd open_regular_file(const std::filesystem::path& path, int flags = O_RDONLY, struct stat* opened = nullptr);
// Why open_regular_file() failed, for a message: "not a regular file" for a FIFO, socket or device,
// else the system's text for the errno.
std::string open_error_text(int error);
// The same as a stdio stream; mode "rb" or "r+b". nullptr (errno set) on failure.
std::FILE* fopen_regular_file(const std::filesystem::path& path, const char* mode);
// The whole file, at most `limit` bytes (errno EFBIG beyond it); false (errno set) on any failure.
bool read_regular_file(const std::filesystem::path& path, std::string& out, std::uint64_t limit = UINT64_MAX);
bool read_regular_file(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                       std::uint64_t limit = UINT64_MAX);

// The file a save of the user's `path` should replace: when `path` is a symbolic link, the file it names
// (links followed to the end, relative ones from the link's folder), so that the link stays and the
// title it names gets the new content; otherwise `path` itself.
std::filesystem::path follow_user_links(const std::filesystem::path& path);

}  // namespace platform::core
