// AVI export of an animation: asks for the file, frame rate and compressor, then takes one packed 24-bit
// DIB per frame and writes it through the AVIFile stand-in. The file opens with the first frame, whose
// header fixes the stream format; it is finished when the writer is destroyed (or by Finish).
// Called by the title view's video export.
#pragma once

#include <cstdint>
#include <string>

#include "editor/writers/writer_messages.h"
#include "platform/vfw/avifile.h"
#include "platform/vfw/vfw_types.h"
#include "platform/win/win_records.h"

namespace editor::writers {

// The two dialogs the option choice shows; the editor provides them, tests fake them.
class AviOptionsDialogs {
 public:
  virtual ~AviOptionsDialogs() = default;
  // The AVI save dialog (default extension "avi", filter 9139, title 9140, options template 168, overwrite
  // prompt, read-only box hidden), starting with rate and scale. False when cancelled.
  virtual bool ChooseFile(std::string& path, std::int32_t& rate, std::int32_t& scale) = 0;
  // The compressor dialog with the given ICMF_CHOOSE_* flags for `input`. False when cancelled.
  virtual bool ChooseCompressor(UINT flags, const BITMAPINFOHEADER& input, platform::vfw::COMPVARS& choice) = 0;
};

class AviWriter {
 public:
  enum Error : std::int32_t {
    kNone = 0,
    kCannotOpen = 1,  // the file cannot be opened or created
    kCannotCreateStream = 2,
    kCannotCompress = 3,  // the compressed stream cannot be made
    kFormatRefused = 4,   // the compressor refuses the frame format
    kCannotWrite = 5,     // a frame cannot be written
  };

  AviWriter();
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // 1 when both dialogs were confirmed; rate and scale are updated to the dialog's.
  int ChooseOptions(AviOptionsDialogs& dialogs, std::int32_t& rate, std::int32_t& scale);
  // 1 while no error has occurred, 0 after one (error() tells which). Every call advances the counter.
  int WriteFrame(HGLOBAL dib);
  // Opens the file and streams for frames of this header; called by the first frame.
  void Open(const BITMAPINFOHEADER& header);
  // Releases the streams and the file (which finishes it); 1 when the file, if any, was completed.
  int Finish();

  std::int32_t error() const { return error_; }
  std::int32_t frameCounter() const { return frameCounter_; }
  const std::string& path() const { return path_; }
  // What the caller shows for the current error: 8035 for a refused format, else 8010; id 0 for none.
  WriterMessage errorMessage() const;
  const platform::vfw::AVISTREAMINFO& streamInfo() const { return streamInfo_; }
  const platform::vfw::AVICOMPRESSOPTIONS& compressOptions() const { return compressOptions_; }

 private:
  std::string path_;
  std::int32_t error_ = 0;
  std::int32_t frameCounter_ = 0;
  std::int32_t libraryStarted_ = 0;
  platform::vfw::AVISTREAMINFO streamInfo_{};
  platform::vfw::PAVIFILE file_ = nullptr;
  platform::vfw::PAVISTREAM stream_ = nullptr;
  platform::vfw::PAVISTREAM compressed_ = nullptr;
  platform::vfw::AVICOMPRESSOPTIONS compressOptions_{};
  platform::vfw::COMPVARS compVars_{};
};

}  // namespace editor::writers
