#include "engine/support/progress_reporter.h"

#include <chrono>

#include "engine/support/app_strings.h"

namespace engine {
namespace {

class SteadyClock final : public ProgressClock {
 public:
  std::uint32_t TickCount() override {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(ms.count());
  }
};

SteadyClock gSteadyClock;

// The format's "%d" takes the percentage and "%%" is a percent sign; nothing else is interpreted, so a
// format text from any string table is safe.
std::string FormatPercent(const std::string& format, int percent) {
  std::string out;
  out.reserve(format.size() + 4);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 'd') {
        out += std::to_string(percent);
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
    }
    out.push_back(format[i]);
  }
  return out;
}

}  // namespace

CProgressReporter::CProgressReporter() : clock_(&gSteadyClock) {}

void CProgressReporter::SetClock(ProgressClock* clock) { clock_ = clock ? clock : &gSteadyClock; }

void CProgressReporter::SetKeySource(KeyDownSource* keys) { keys_ = keys; }

void CProgressReporter::SetMainFrame(ProgressStatusBar* frame) {
  if (frame_ && frame_ == mainFrame_ && frame != mainFrame_) frame_ = nullptr;
  mainFrame_ = frame;
}

void CProgressReporter::SetInPlaceFrame(ProgressStatusBar* frame) {
  if (frame_ && frame_ == inPlaceFrame_ && frame != inPlaceFrame_) frame_ = nullptr;
  inPlaceFrame_ = frame;
}

std::string CProgressReporter::CancelHint() const { return cancellable_ && escEnabled_ ? hintText_ : std::string(); }

void CProgressReporter::Begin(std::int32_t total, bool cancellable, std::uint32_t formatId) {
  if (++depth_ != 1) return;

  if (formatId == 0) formatId = kIdsProgressFormat;
  if (formatId != formatId_) {
    formatText_ = LoadAppString(formatId);
    formatId_ = formatId;
  }
  if (hintText_.empty()) hintText_ = LoadAppString(kIdsProgressHint);

  total_ = total;
  count_ = 0;
  if (inPlaceFrame_) {
    frame_ = inPlaceFrame_;
    fullDisplay_ = false;
  } else {
    frame_ = mainFrame_;
    fullDisplay_ = true;
  }
  startTime_ = clock_->TickCount();
  shown_ = false;
  cancellable_ = cancellable;
  cancelled_ = false;
  Show();
}

// Nested steps advance the outermost count past its total; the text and the control stop at 100 %.
// No caller passes a total below 1; such a total shows 0 %.
int CProgressReporter::Percent() const {
  if (total_ <= 0 || count_ <= 0) return 0;
  const std::int64_t percent = std::int64_t{count_} * 100 / total_;
  return percent > 100 ? 100 : static_cast<int>(percent);
}

void CProgressReporter::Show() {
  if (!frame_) return;
  if (!shown_) {
    // Unsigned difference: the tick count may wrap during an operation.
    if (clock_->TickCount() - startTime_ < kShowDelayMs) return;
    if (fullDisplay_) {
      frame_->BeginProgressPane(total_ > 0 ? total_ : 0, CancelHint());
      shown_ = true;
    }
  }

  std::string text = FormatPercent(formatText_, Percent());
  if (!fullDisplay_) text += CancelHint();
  frame_->SetMessageText(text);
  if (fullDisplay_) {
    const std::int32_t range = total_ > 0 ? total_ : 0;
    frame_->SetProgressPos(count_ < range ? count_ : range);
    frame_->UpdateStatusBarNow();
  }
}

bool CProgressReporter::Step() {
  if (frame_ && depth_ > 0) {
    if (count_ < INT32_MAX) ++count_;
    Show();
    if (!cancelled_ && cancellable_ && escEnabled_ && keys_) {
      // Every waiting key press is taken; all but Esc are lost, as the user expects while work runs.
      int key = 0;
      while (keys_->TakeKeyDown(key)) {
        if (key == kVkEscape) {
          cancelled_ = true;
          break;
        }
      }
    }
  }
  return cancelled_;
}

void CProgressReporter::End() {
  if (depth_ <= 0) return;
  if (--depth_ != 0 || !frame_) return;
  if (fullDisplay_ && shown_) frame_->EndProgressPane();
  else frame_->SetMessageTextId(kIdsIdlePrompt);
}

CProgressReporter& ProgressReporter() {
  static CProgressReporter reporter;
  return reporter;
}

}  // namespace engine
