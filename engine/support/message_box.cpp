/*
 * Turns message ids and their inserts into finished texts and hands them to the installed sink.
 * The AppMessageBox() family loads the text, fills %1 and %2 and passes through ShowBox(), which
 * adds the help context. The sink pointer is the only shared state; without one, ShowBox() shows
 * nothing and returns 0.
 */
#include "engine/support/message_box.h"

#include "engine/support/app_strings.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace engine {
namespace {

MessageBoxSink* gSink = nullptr;

int ShowBox(std::uint32_t id, const std::string& text, std::uint32_t style) {
  if (!gSink) return 0;
  return gSink->ShowMessageBox(text, style, kHelpContextBase + id);
}

}  // namespace

void SetMessageBoxSink(MessageBoxSink* sink) { gSink = sink; }
MessageBoxSink* GetMessageBoxSink() { return gSink; }

std::string FormatMessageInserts(std::string_view text, std::optional<std::string_view> insert1,
                                 std::optional<std::string_view> insert2) {
  std::string out;
  out.reserve(text.size() + (insert1 ? insert1->size() : 0) + (insert2 ? insert2->size() : 0));
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Inserts are appended without being scanned again, so a file name containing %2 stays as it
    // is. A marker whose insert is absent, or a final %, is copied literally.
    if (text[i] == '%' && i + 1 < text.size()) {
      const char next = text[i + 1];
      const std::optional<std::string_view>& insert = next == '1' ? insert1 : insert2;
      if ((next == '1' || next == '2') && insert) {
        out.append(*insert);
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

int AppMessageBox(std::uint32_t id, std::optional<std::string_view> insert1, std::optional<std::string_view> insert2,
                  std::uint32_t style) {
  const std::string text = LoadAppString(id);
  // Without a first insert the text goes out unformatted, even if a second one was given.
  if (!insert1) return ShowBox(id, text, style);
  return ShowBox(id, FormatMessageInserts(text, insert1, insert2), style);
}

int AppMessageBoxInt(std::uint32_t id, std::int32_t value1, std::int32_t value2, std::uint32_t style) {
  const std::string a = std::to_string(value1);
  const std::string b = std::to_string(value2);
  return AppMessageBox(id, a, b, style);
}

std::string SystemCause(int error) {
  if (error == 0) return {};
  if (error == ENOSPC || error == EDQUOT) return "the disk is full";
  std::string cause = std::strerror(error);  // "Read-only file system" reads "read-only file system" here
  if (!cause.empty()) cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
  return cause;
}

// For 8010, path a.z3d and ENOSPC, the built-in text reads "Unable to write to file a.z3d (the
// disk is full).". The id is returned whatever the box answered, so callers can pass it on as
// their error.
int WriteFailureBox(std::uint32_t id, std::string_view path, int error) {
  const std::string cause = SystemCause(error);
  AppMessageBox(id, cause.empty() ? std::string(path) : std::string(path) + " (" + cause + ")");
  return static_cast<int>(id);
}

int InternalErrorBox(std::uint32_t id, std::string_view operation) {
  // The internal-error message would only alarm the user; its callers go on regardless.
  if (id == 8002) return 1;
  return ShowBox(id, FormatMessageInserts(LoadAppString(id), operation, std::nullopt), kMbIconExclamation);
}

// Statuses 0 and 5 show no box and return 1; other values return the box's answer, with unlisted
// ones reported as 8024.
int ShowBuildError(std::int32_t status) {
  std::uint32_t id;
  switch (status) {
    case 0:
    case 5: return 1;
    case 1: id = 8016; break;
    case 2: id = 8017; break;
    case 3: id = 8018; break;
    case 4: id = 8019; break;
    case 6: id = 8021; break;
    case 7: id = 8022; break;
    case 8: id = 8023; break;
    default: id = 8024; break;
  }
  return AppMessageBox(id, std::nullopt, std::nullopt, kMbIconExclamation);
}

}  // namespace engine
