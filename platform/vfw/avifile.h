// The AVIFile operations the AVI writer calls, on our own AVI 1.0 writer: open a file for creating, create
// a video stream, make a compressed stream over it, set the format, write samples, release. Files, streams
// and compressed streams are reference counted like the platform's objects; the file is finished (index,
// headers, rename into place) when its last reference goes.
//
//   AVIFileInit(); AVIFileOpen(&f, path, OF_CREATE | OF_WRITE); AVIFileCreateStream(f, &s, &info);
//   AVIMakeCompressedStream(&c, s, &options); AVIStreamSetFormat(c, 0, &bih, 40);
//   AVIStreamWrite(c, i, 1, bits, size, 0, nullptr, nullptr); ... release c, s, f; AVIFileExit();
#pragma once

#include <filesystem>

#include "platform/vfw/vfw_types.h"

namespace platform::vfw {

void AVIFileInit();
void AVIFileExit();
// Number of AVIFileInit calls not yet matched by AVIFileExit (for tests).
int AVIFileInitCount();

// Only creating and writing is supported (OF_CREATE | OF_WRITE); anything else is AVIERR_UNSUPPORTED.
HRESULT AVIFileOpen(PAVIFILE* file, const std::filesystem::path& path, UINT mode, const void* handler = nullptr);
// One video stream per file; its header fields come from `info`.
HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFO* info);
// A stream that compresses what is written to it with options->fccHandler ('DIB ' or 0: uncompressed).
// AVIERR_NOCOMPRESSOR for an unknown compressor.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                const void* handler = nullptr);
// The format of the frames written. On a compressed stream: the 24-bit uncompressed input format; the
// compressor opens here and AVIERR_BADFORMAT means it refuses the format.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG size);
// Writes `samples` (1) frames at `start`, which must be the next frame.
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bytes, DWORD flags,
                       LONG* samples_written, LONG* bytes_written);
ULONG AVIStreamAddRef(PAVISTREAM stream);
ULONG AVIStreamRelease(PAVISTREAM stream);
ULONG AVIFileAddRef(PAVIFILE file);
// The last release finishes the file; AVIFileLastError tells whether that worked.
ULONG AVIFileRelease(PAVIFILE file);
// Result of the last file finished in this thread (AVIERR_OK or AVIERR_FILEWRITE).
HRESULT AVIFileLastError();

}  // namespace platform::vfw
