/*
 * Writes a series of 24-bit DIBs to an AVI file through a compressor. ChooseOptions comes first,
 * because it fills the path, rate and compressor options that Open passes on; the first WriteFrame
 * then calls Open, and later frames go to the same stream. The error state is shared by these
 * steps and is not reset, so after one failure WriteFrame returns 0 for the rest of the writer's
 * life. Finish closes the file and can be called more than once.
 */
#include "editor/writers/avi_writer.h"

#include <vector>

#include "platform/vfw/compressor_choice.h"
#include "platform/win/global_memory.h"

namespace editor::writers {

using namespace platform::vfw;

AviWriter::AviWriter() = default;

// The order matters: streams and file are released while the library is still running, and the
// compressor state is freed only after the stream that was made with it. AVIFileExit is called
// only to balance an earlier AVIFileInit.
AviWriter::~AviWriter() {
  Finish();
  ICCompressorFree(&compVars_);
  if (libraryStarted_) AVIFileExit();
}

int AviWriter::ChooseOptions(AviOptionsDialogs& dialogs, std::int32_t& rate, std::int32_t& scale) {
  std::string chosen;
  // The file dialog works on copies, so cancelling it leaves the caller's rate and scale as they
  // were. Cancelling the compressor dialog afterwards does not undo the path and rate already
  // taken.
  std::int32_t r = rate, s = scale;
  if (!dialogs.ChooseFile(chosen, r, s)) return 0;
  path_ = chosen;
  streamInfo_.dwRate = DWORD(r);
  streamInfo_.dwScale = DWORD(s);
  rate = r;
  scale = s;

  // The dialog is shown for a 24-bit uncompressed 320 x 240 frame.
  BITMAPINFOHEADER input;
  input.biWidth = 320;
  input.biHeight = 240;
  input.biBitCount = 24;
  // 320 pixels of 3 bytes make 960 bytes a row, already a multiple of 4, and 240 rows make 230400.
  input.biSizeImage = 230400;
  if (!dialogs.ChooseCompressor(ICMF_CHOOSE_DATARATE | ICMF_CHOOSE_KEYFRAME, input, compVars_)) return 0;

  compressOptions_ = AVICOMPRESSOPTIONS{};
  compressOptions_.fccType = compVars_.fccType;
  compressOptions_.fccHandler = compVars_.fccHandler;
  compressOptions_.dwQuality = DWORD(compVars_.lQ);
  compressOptions_.dwKeyFrameEvery = DWORD(compVars_.lKey);
  // The dialog gives kilobytes per second and AVIFile wants bytes: 300 becomes 307200.
  compressOptions_.dwBytesPerSecond = DWORD(compVars_.lDataRate) * 1024;
  // This points into compVars_ and is no copy, so compVars_ must keep its state while the options
  // are in use.
  compressOptions_.lpParms = compVars_.lpState;
  compressOptions_.cbParms = DWORD(compVars_.cbState);
  compressOptions_.dwFlags = AVICOMPRESSF_VALID;
  if (compVars_.lKey != 0) compressOptions_.dwFlags |= AVICOMPRESSF_KEYFRAMES;
  if (compVars_.lDataRate != 0) compressOptions_.dwFlags |= AVICOMPRESSF_DATARATE;
  return 1;
}

void AviWriter::Open(const BITMAPINFOHEADER& header) {
  if (!libraryStarted_) {
    AVIFileInit();
    libraryStarted_ = 1;
  }
  // A file that is already open is kept, so a repeated call does not create it again.
  if (file_ == nullptr && AVIFileOpen(&file_, path_, OF_CREATE | OF_WRITE) != AVIERR_OK) {
    error_ = kCannotOpen;
    return;
  }
  const std::uint64_t stride = platform::win::dib_stride(header.biWidth, 24);
  streamInfo_.fccType = streamtypeVIDEO;
  streamInfo_.fccHandler = 0;
  // A negative height counts as 0 here, as it would otherwise turn into a huge unsigned number.
  streamInfo_.dwSuggestedBufferSize = DWORD(stride * std::uint64_t(header.biHeight < 0 ? 0 : header.biHeight));
  streamInfo_.rcFrame = RECT{0, 0, header.biWidth, header.biHeight};
  if (AVIFileCreateStream(file_, &stream_, &streamInfo_) != AVIERR_OK) {
    error_ = kCannotCreateStream;
    return;
  }
  if (AVIMakeCompressedStream(&compressed_, stream_, &compressOptions_) != AVIERR_OK) {
    error_ = kCannotCompress;
    return;
  }
  std::vector<std::uint8_t> format;
  BITMAPINFOHEADER h = header;
  h.biSize = 40;
  h.biClrImportant = 0;  // in memory this may carry a pixel handle; the stream format holds 0
  platform::win::encode(format, h);
  if (AVIStreamSetFormat(compressed_, 0, format.data(), LONG(format.size())) != AVIERR_OK) error_ = kFormatRefused;
}

int AviWriter::WriteFrame(HGLOBAL dib) {
  const void* p = platform::win::GlobalLock(dib);
  if (p == nullptr) {
    error_ = kCannotWrite;
    // A failed frame still uses up its place, so later frames keep their position in time.
    ++frameCounter_;
    return 0;
  }
  std::span<const std::uint8_t> block(static_cast<const std::uint8_t*>(p), platform::win::GlobalSize(dib));
  BITMAPINFOHEADER h;
  const bool header_ok = platform::win::decode(block, h) && h.biBitCount == 24 && h.biWidth > 0 && h.biHeight > 0;
  if (!header_ok) {
    error_ = kCannotWrite;
  } else {
    bool skip = false;
    if (compressed_ == nullptr) {
      Open(h);
      skip = error_ != kNone;  // a failed open skips the write
    }
    // Every frame must have the size the stream was opened with.
    if (!skip && compressed_ != nullptr &&
        (h.biWidth != streamInfo_.rcFrame.right || h.biHeight != streamInfo_.rcFrame.bottom)) {
      error_ = kCannotWrite;
      skip = true;
    }
    if (!skip && compressed_ != nullptr) {
      const std::uint64_t bytes = platform::win::dib_stride(h.biWidth, 24) * std::uint64_t(h.biHeight);
      // The write call takes a signed 32-bit length, hence the upper bound beside the check
      // against the block.
      if (bytes > block.size() - kBitmapInfoHeaderSize || bytes > 0x7FFFFFFF ||
          AVIStreamWrite(compressed_, frameCounter_, 1, block.data() + kBitmapInfoHeaderSize, LONG(bytes), 0, nullptr,
                         nullptr) != AVIERR_OK)
        error_ = kCannotWrite;
    }
  }
  platform::win::GlobalUnlock(dib);
  ++frameCounter_;
  return error_ == kNone ? 1 : 0;
}

int AviWriter::Finish() {
  // Released from the outside in: the compressed stream wraps the plain one, which belongs to the
  // file. Clearing the pointers makes a second call return 1 without touching anything.
  if (compressed_ != nullptr) AVIStreamRelease(compressed_);
  if (stream_ != nullptr) AVIStreamRelease(stream_);
  compressed_ = stream_ = nullptr;
  if (file_ == nullptr) return 1;
  AVIFileRelease(file_);
  file_ = nullptr;
  return AVIFileLastError() == AVIERR_OK ? 1 : 0;
}

WriterMessage AviWriter::errorMessage() const {
  if (error_ == kNone) return {};
  return WriterMessage{error_ == kFormatRefused ? kMsgAviCodecRefused : kMsgUnableToWrite, path_};
}

}  // namespace editor::writers
