/*
 * Turns RTF text into runs of equally formatted UTF-8 text. Reader walks the input once: run()
 * handles braces and plain characters and hands each backslash to control(), which splits off one
 * symbol or word and passes words to apply(). Formatting lives in state_, saved at an opening
 * brace and restored at the closing one, so a skipped destination or a bold switch ends with its
 * group. Text reaches the runs through emit_cp(). edit_stream_read stands apart and feeds raw text
 * in chunks.
 */
#include "shell/shellcfg/core/rtf_reader.h"

#include <cctype>
#include <cstring>

#include "platform/core/trace.h"
#include "platform/core/utf16_text.h"
#include "platform/core/windows_1252.h"

namespace shellcfg {
namespace {

// Bounds stack_ on damaged input; deeper braces are only counted, so their closing braces still
// pair up.
constexpr std::size_t kMaxDepth = 200;

// Everything a group inherits and gives back at its end.
struct State {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool skip = false;
  int unicode_skip = 1;
};

using platform::core::append_utf8;

// The undefined bytes of the code page show as the replacement character.
char32_t cp1252(unsigned char c) { return platform::core::cp1252_to_unicode(c).value_or(0xFFFD); }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Holds only for the first word of a group; the same word later in a group is ignored like an
// unknown one.
bool is_skipped_destination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {
      "fonttbl", "colortbl", "stylesheet", "info",    "pict",   "header",    "footer",
      "headerl", "headerr",  "footerl",    "footerr", "object", "listtable", "listoverridetable"};
  for (auto s : kSkipped)
    if (word == s) return true;
  return false;
}

// What the reader passes over, one trace line each, with the byte it stood at.
void note(std::size_t at, const char* what) {
  platform::core::trace(platform::core::TraceArea::Shell, "RTF text at byte %zu: %s", at, what);
}

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in.substr(0, in.find('\0'))) {
    // A terminating zero is usual; text after it is not read.
    if (in_.size() < in.size() && in.find_first_not_of('\0', in_.size()) != std::string_view::npos)
      note(in_.size(), "text after a zero byte is not read");
  }

  // Moves the runs out at the end, so a Reader serves for one call.
  std::vector<RtfRun> run() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      if (c == '{') {
        if (stack_.size() < kMaxDepth) {
          stack_.push_back(state_);
        } else if (overflow_++ == 0) {
          note(pos_ - 1, "groups nested deeper than 200 share the formatting of the group around them");
        }
        group_start_ = true;
        continue;
      }
      if (c == '}') {
        // Uncounted groups lie innermost and close first: after 203 opening braces, three closings
        // only lower overflow_ and the fourth restores a saved state.
        if (overflow_ > 0) {
          --overflow_;
        } else if (!stack_.empty()) {
          state_ = stack_.back();
          stack_.pop_back();
        } else {
          note(pos_ - 1, "a group closed that was never opened");
        }
        group_start_ = false;
        continue;
      }
      // Taken before it is cleared, so control() sees true only for what directly follows the
      // opening brace.
      const bool at_group_start = group_start_;
      group_start_ = false;
      if (c == '\\') {
        control(at_group_start);
      } else if (c != '\r' && c != '\n') {
        // Raw line breaks merely wrap the RTF source and give no text.
        emit(static_cast<unsigned char>(c));
      }
    }
    return std::move(runs_);
  }

 private:
  // A new run starts only when text arrives under other formatting, so switches without text
  // between them leave no empty run: "a\b b" gives a plain "a" and a bold "b".
  void emit_cp(unsigned cp) {
    if (state_.skip) return;
    if (runs_.empty() || runs_.back().bold != state_.bold || runs_.back().italic != state_.italic ||
        runs_.back().underline != state_.underline)
      runs_.push_back(RtfRun{{}, state_.bold, state_.italic, state_.underline});
    append_utf8(runs_.back().text, cp);
  }
  void emit(unsigned char c) {
    if (pending_skip_ > 0) {
      --pending_skip_;
      return;
    }
    emit_cp(cp1252(c));
  }

  // pos_ stands just after the backslash. A non-letter is a complete control symbol; letters form
  // a word with an optional number. A backslash that ends the input is ignored.
  void control(bool at_group_start) {
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      switch (c) {
        case '\\':
        case '{':
        case '}': emit(static_cast<unsigned char>(c)); break;
        case '~': emit_cp(0xA0); break;
        case '_': emit_cp('-'); break;
        case '*': state_.skip = true; break;  // an ignorable destination
        case '\'': {
          // pos_ is at the first digit. "\'e9" gives 14 * 16 + 9 = 233; on failure pos_ stays, so
          // the characters after the quote are read as text.
          if (pos_ + 2 <= in_.size()) {
            const int hi = hex_digit(in_[pos_]);
            const int lo = hex_digit(in_[pos_ + 1]);
            if (hi >= 0 && lo >= 0) {
              pos_ += 2;
              emit(static_cast<unsigned char>(hi * 16 + lo));
              break;
            }
          }
          note(pos_ - 2, "a \\' escape without two hex digits is dropped");
          break;
        }
        case '\r':
        // Of a CR LF pair the CR gives the break here and run() passes over the LF, so one break
        // results.
        case '\n': emit_cp('\n'); break;  // "\" before a line break is a paragraph
        default: break;
      }
      return;
    }
    std::size_t start = pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && pos_ - start < 32) ++pos_;
    const std::string_view word = in_.substr(start, pos_ - start);
    bool has_param = false;
    long param = 0;
    bool negative = false;
    if (pos_ < in_.size() && in_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
      // Growth stops at seven digits, at most 9999999, so a long number cannot overflow; its
      // remaining digits are still consumed.
      if (param < 1000000) param = param * 10 + (in_[pos_] - '0');
      has_param = true;
      ++pos_;
    }
    if (negative) param = -param;
    // One space belongs to the control word as its delimiter; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    apply(word, has_param, param, at_group_start);
  }

  void apply(std::string_view w, bool has_param, long param, bool at_group_start) {
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !has_param || param != 0;
    if (at_group_start && is_skipped_destination(w)) {
      state_.skip = true;
    } else if (w == "par" || w == "line" || w == "sect" || w == "page") {
      emit_cp('\n');
    } else if (w == "tab") {
      emit_cp('\t');
    } else if (w == "b") {
      state_.bold = on;
    } else if (w == "i") {
      state_.italic = on;
    } else if (w == "ul") {
      state_.underline = on;
    } else if (w == "ulnone") {
      state_.underline = false;
    } else if (w == "plain") {
      state_.bold = state_.italic = state_.underline = false;
    } else if (w == "uc" && has_param) {
      // Kept within 0 to 4, so a damaged count cannot swallow a long stretch of text.
      state_.unicode_skip = param < 0 ? 0 : static_cast<int>(param > 4 ? 4 : param);
    } else if (w == "u" && has_param) {
      // RTF writes the number as a signed 16-bit value: -3913 stands for 61623, which is U+F0B7.
      const long v = param < 0 ? param + 65536 : param;
      emit_cp(v > 0 && v < 0xD800 ? static_cast<unsigned>(v) : (v >= 0xE000 && v <= 0xFFFF ? v : 0xFFFD));
      pending_skip_ = state_.unicode_skip;
    } else if (w == "emdash") {
      emit_cp(0x2014);
    } else if (w == "endash") {
      emit_cp(0x2013);
    } else if (w == "bullet") {
      emit_cp(0x2022);
    } else if (w == "lquote") {
      emit_cp(0x2018);
    } else if (w == "rquote") {
      emit_cp(0x2019);
    } else if (w == "ldblquote") {
      emit_cp(0x201C);
    } else if (w == "rdblquote") {
      emit_cp(0x201D);
    }
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  State state_;
  std::vector<State> stack_;
  // Open groups beyond kMaxDepth, which have no entry in stack_.
  std::size_t overflow_ = 0;
  bool group_start_ = false;
  // Fallback characters still to be dropped by emit().
  int pending_skip_ = 0;
  std::vector<RtfRun> runs_;
};

}  // namespace

std::vector<RtfRun> read_rtf(std::string_view rtf) { return Reader(rtf).run(); }

std::string rtf_plain_text(const std::vector<RtfRun>& runs) {
  std::string s;
  for (const auto& r : runs) s += r.text;
  return s;
}

// With count 3, "hello" comes as 3, 2 and then 0 bytes. No terminator is written to the buffer. A
// null pointer or a count of 0 or less copies nothing and leaves the cursor where it is.
unsigned long edit_stream_read(const char** cursor, unsigned char* buffer, long count, long* copied) {
  long n = 0;
  if (cursor != nullptr && *cursor != nullptr && buffer != nullptr && count > 0) {
    const char* p = *cursor;
    while (n < count && p[n] != '\0') ++n;
    std::memcpy(buffer, p, static_cast<std::size_t>(n));
    *cursor = p + n;
  }
  if (copied != nullptr) *copied = n;
  return 0;
}

}  // namespace shellcfg
