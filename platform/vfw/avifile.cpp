/*
 * Frames travel down a chain of reference-counted objects: a compressed stream hands its encoder's
 * output to the plain stream it feeds, and that one passes it to the file's RiffAviWriter. Each
 * link holds a reference on the next, so callers may release their own handles in any order. A
 * stream needs its format before its first frame, and frames must then arrive numbered 0, 1, 2 and
 * so on. Errors come back as HRESULTs, except that the outcome of finishing a file is kept per
 * thread.
 */
#include "platform/vfw/avifile.h"

#include <atomic>
#include <memory>
#include <vector>

#include "platform/vfw/compressor_choice.h"
#include "platform/vfw/riff_avi_writer.h"
#include "platform/vfw/video_encoder.h"
#include "platform/win/win_records.h"

namespace platform::vfw {

struct AviFileObject {
  ULONG refs = 1;
  RiffAviWriter writer;
  bool has_stream = false;
};

// Exactly one of file and source is set; the functions below test source to tell the two kinds
// apart.
struct AviStreamObject {
  ULONG refs = 1;
  AviFileObject* file = nullptr;      // plain stream: the file it writes to
  AviStreamObject* source = nullptr;  // compressed stream: the stream it feeds
  AVISTREAMINFO info{};
  AVICOMPRESSOPTIONS options{};
  std::vector<std::uint8_t> parms;  // copy of the codec state the options pointed to
  std::unique_ptr<VideoEncoder> encoder;
  BITMAPINFOHEADER input{};
  // Bytes of one uncompressed input frame, row padding included: 5 x 4 pixels at 24 bits take 16
  // bytes a row, so 64.
  std::uint64_t input_bytes = 0;
  // Number of the next frame accepted. Under a compressed stream, the plain stream counts coded
  // frames stored, so it can lag while the encoder holds some back.
  LONG next = 0;
};

namespace {

std::atomic<int> g_init_count{0};
thread_local HRESULT g_last_file_error = AVIERR_OK;

// Takes a plain stream, since file is null in a compressed one. It leaves next alone: the caller
// advances it after success.
HRESULT write_plain(AviStreamObject* s, const void* data, std::size_t size, bool key) {
  if (!s->file->writer.has_format()) return AVIERR_BADFORMAT;
  return s->file->writer.write_frame(data, size, key) ? AVIERR_OK : AVIERR_FILEWRITE;
}

}  // namespace

void AVIFileInit() { ++g_init_count; }
void AVIFileExit() {
  // A surplus exit leaves the count at zero.
  if (g_init_count > 0) --g_init_count;
}
int AVIFileInitCount() { return g_init_count; }

HRESULT AVIFileOpen(PAVIFILE* file, const std::filesystem::path& path, UINT mode, const void*) {
  if (file == nullptr) return AVIERR_BADPARAM;
  *file = nullptr;
  // Both bits must be set; further bits in mode are ignored.
  if ((mode & (OF_CREATE | OF_WRITE)) != (OF_CREATE | OF_WRITE)) return AVIERR_UNSUPPORTED;
  auto f = std::make_unique<AviFileObject>();
  if (!f->writer.open(path)) return AVIERR_FILEOPEN;
  *file = f.release();
  return AVIERR_OK;
}

HRESULT AVIFileCreateStream(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFO* info) {
  if (stream == nullptr) return AVIERR_BADPARAM;
  *stream = nullptr;
  if (file == nullptr || info == nullptr) return AVIERR_BADPARAM;
  // has_stream is not cleared when the stream is released, so a second stream is refused even
  // then.
  if (info->fccType != streamtypeVIDEO || file->has_stream) return AVIERR_UNSUPPORTED;
  // The frame rate is dwRate / dwScale (30000 / 1001 is about 29.97), so neither may be zero.
  if (info->dwRate == 0 || info->dwScale == 0) return AVIERR_BADPARAM;
  auto s = new AviStreamObject;
  s->file = file;
  s->info = *info;
  file->has_stream = true;
  file->writer.set_stream(*info);
  // The stream's own reference: after open (1) and this call (2), a caller releasing the file
  // leaves 1, and the stream's last release finishes it.
  AVIFileAddRef(file);
  *stream = s;
  return AVIERR_OK;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                const void*) {
  if (compressed == nullptr) return AVIERR_BADPARAM;
  *compressed = nullptr;
  // A compressed stream cannot feed another one, because writing goes straight to the source's
  // file.
  if (source == nullptr || options == nullptr || source->source != nullptr) return AVIERR_BADPARAM;
  if (options->fccHandler != 0 && options->fccHandler != kHandlerDib &&
      ICCompressorFind(options->fccHandler) == nullptr)
    return AVIERR_NOCOMPRESSOR;
  auto s = new AviStreamObject;
  s->source = source;
  s->info = source->info;
  s->options = *options;
  if (options->lpParms != nullptr && options->cbParms > 0) {
    const auto* p = static_cast<const std::uint8_t*>(options->lpParms);
    s->parms.assign(p, p + options->cbParms);
    // Points at the copy, so the caller may free its codec state once this returns.
    s->options.lpParms = s->parms.data();
  }
  // The format is not copied, so the pointer to the caller's memory is dropped.
  s->options.lpFormat = nullptr;
  s->options.cbFormat = 0;
  AVIStreamAddRef(source);
  *compressed = s;
  return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG, const void* format, LONG size) {
  if (stream == nullptr || format == nullptr || size < LONG(kBitmapInfoHeaderSize)) return AVIERR_BADPARAM;
  std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(format), std::size_t(size));
  if (stream->source == nullptr) {
    // Frames already stored were written under the old format, so it can no longer change.
    if (stream->next != 0) return AVIERR_UNSUPPORTED;
    return stream->file->writer.set_format(bytes.data(), bytes.size()) ? AVIERR_OK : AVIERR_BADFORMAT;
  }
  if (stream->encoder) return AVIERR_UNSUPPORTED;  // the format is fixed once the compressor runs
  BITMAPINFOHEADER h;
  if (!platform::win::decode(bytes, h)) return AVIERR_BADFORMAT;
  // Kept local until the target has accepted the output format; a failure on the way leaves the
  // stream without an encoder, and the format can be set again.
  std::unique_ptr<VideoEncoder> encoder;
  HRESULT r = CreateVideoEncoder(stream->options, h, stream->info.dwRate, stream->info.dwScale, encoder);
  if (r != AVIERR_OK) return r;
  AviStreamObject* target = stream->source;
  // The stream header was filled from the caller's info at creation; it is set again so that it
  // names the codec really used, with 0 spelled as 'DIB '.
  target->info.fccHandler = stream->options.fccHandler == 0 ? kHandlerDib : stream->options.fccHandler;
  target->file->writer.set_stream(target->info);
  const auto& out = encoder->output_format();
  // The target has no source, so this call takes the plain branch above and gives the writer the
  // encoder's output format.
  r = AVIStreamSetFormat(target, 0, out.data(), LONG(out.size()));
  if (r != AVIERR_OK) return r;
  stream->input = h;
  stream->input_bytes = platform::win::dib_stride(h.biWidth, 24) * std::uint64_t(h.biHeight);
  stream->encoder = std::move(encoder);
  return AVIERR_OK;
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* buffer, LONG bytes, DWORD flags,
                       LONG* samples_written, LONG* bytes_written) {
  if (samples_written) *samples_written = 0;
  if (bytes_written) *bytes_written = 0;
  if (stream == nullptr || buffer == nullptr || bytes < 0 || samples != 1) return AVIERR_BADPARAM;
  if (start != stream->next) return AVIERR_UNSUPPORTED;  // frames go out in order, no gaps
  HRESULT r = AVIERR_OK;
  if (stream->source == nullptr) {
    r = write_plain(stream, buffer, std::size_t(bytes), (flags & AVIIF_KEYFRAME) != 0);
  } else if (stream->encoder && stream->encoder->passes_through()) {
    // Uncompressed frames go to the file from the caller's buffer: a copy of each would cost as much as
    // the write.
    if (std::uint64_t(bytes) < stream->input_bytes) return AVIERR_BADSIZE;
    // Exactly one frame's bytes are written, even from a larger buffer, and each counts as a key
    // frame whatever flags says.
    r = write_plain(stream->source, buffer, std::size_t(stream->input_bytes), true);
    if (r == AVIERR_OK) ++stream->source->next;
  } else {
    if (!stream->encoder) return AVIERR_BADFORMAT;
    if (std::uint64_t(bytes) < stream->input_bytes) return AVIERR_BADSIZE;
    AviStreamObject* target = stream->source;
    HRESULT sink_result = AVIERR_OK;
    // The sink stores coded frames as the encoder delivers them, with the encoder's own key mark.
    // sink_result keeps a file error apart from a codec failure, which leaves it at AVIERR_OK.
    const bool ok = stream->encoder->encode(static_cast<const std::uint8_t*>(buffer), std::size_t(stream->input_bytes),
                                            [&](CodedFrame& f) {
                                              sink_result = write_plain(target, f.data.data(), f.data.size(), f.key);
                                              if (sink_result == AVIERR_OK) ++target->next;
                                              return sink_result == AVIERR_OK;
                                            });
    r = ok ? AVIERR_OK : sink_result != AVIERR_OK ? sink_result : AVIERR_COMPRESSOR;
  }
  if (r != AVIERR_OK) return r;
  // Reached on success alone, so after an error the same start is expected again.
  ++stream->next;
  if (samples_written) *samples_written = 1;
  // Reports the caller's byte count, not the coded size.
  if (bytes_written) *bytes_written = bytes;
  return AVIERR_OK;
}

ULONG AVIStreamAddRef(PAVISTREAM stream) { return stream ? ++stream->refs : 0; }

ULONG AVIStreamRelease(PAVISTREAM stream) {
  if (stream == nullptr) return 0;
  if (--stream->refs > 0) return stream->refs;
  if (stream->source != nullptr) {
    // Frames still inside the compressor go out before the stream it feeds is let go.
    if (stream->encoder) {
      AviStreamObject* target = stream->source;
      stream->encoder->flush([&](CodedFrame& f) {
        if (write_plain(target, f.data.data(), f.data.size(), f.key) != AVIERR_OK) return false;
        ++target->next;
        return true;
      });
    }
    // Gives back the reference taken when this stream was made, which may in turn release the
    // plain stream and its file.
    AVIStreamRelease(stream->source);
  } else {
    AVIFileRelease(stream->file);
  }
  delete stream;
  return 0;
}

ULONG AVIFileAddRef(PAVIFILE file) { return file ? ++file->refs : 0; }

ULONG AVIFileRelease(PAVIFILE file) {
  if (file == nullptr) return 0;
  if (--file->refs > 0) return file->refs;
  // The return value is a reference count, so the result of finishing is left for
  // AVIFileLastError.
  g_last_file_error = file->writer.finish() ? AVIERR_OK : AVIERR_FILEWRITE;
  delete file;
  return 0;
}

HRESULT AVIFileLastError() { return g_last_file_error; }

}  // namespace platform::vfw
