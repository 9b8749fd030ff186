// A small reader for the rich-text subset of the agreement document: groups, paragraphs, line breaks and
// tabs, bold, italic and underline, "\'hh" characters of code page 1252 and "\uN" characters. Font, colour
// and style tables, document information, pictures and "\*" destinations are skipped. The toolkit's text
// control cannot import RTF, so the agreement dialog shows these runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shellcfg {

struct RtfRun {
  std::string text;  // UTF-8; paragraphs end with "\n"
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const RtfRun&) const = default;
};

// Never fails: damaged input gives what could be read (unbalanced groups end at the end of the text).
std::vector<RtfRun> read_rtf(std::string_view rtf);

// The runs' text joined.
std::string rtf_plain_text(const std::vector<RtfRun>& runs);

// The rich-edit stream callback's work: copies at most `count` bytes of the zero-terminated text behind
// *cursor into `buffer`, stores the number copied in *copied, advances *cursor by it and returns 0.
// At the end of the text the number is 0, which ends the stream.
unsigned long edit_stream_read(const char** cursor, unsigned char* buffer, long count, long* copied);

}  // namespace shellcfg
