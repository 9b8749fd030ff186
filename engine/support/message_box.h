// The main program's message boxes: string texts 8000 to 8035 with the inserts %1 and %2, shown with the
// help context 0x30000 + string id so that F1 opens the message's help topic. Engine and editor code call
// the routines below; the application installs a MessageBoxSink that shows real boxes, tests a recording fake.
//   engine::AppMessageBox(8009, path);                     // "Unable to create file <path>."
//   engine::AppMessageBoxInt(8028, 2, 32767);
//   engine::InternalErrorBox(8001, "construct::newnode");
//   engine::ShowBuildError(status);                         // title-build status -> 8016..8024
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Box styles and results, with the framework's values.
constexpr std::uint32_t kMbOk = 0x0000;
constexpr std::uint32_t kMbOkCancel = 0x0001;
constexpr std::uint32_t kMbYesNo = 0x0004;
constexpr std::uint32_t kMbIconExclamation = 0x0030;
constexpr std::uint32_t kMbDefButton2 = 0x0100;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

constexpr std::uint32_t kHelpContextBase = 0x30000;

class MessageBoxSink {
 public:
  virtual ~MessageBoxSink() = default;
  // Shows a modal box with the text, the style (buttons, icon, default button) and the help context for F1;
  // gives the button pressed, or 0 when no box could be shown.
  virtual int ShowMessageBox(const std::string& text, std::uint32_t style, std::uint32_t helpContext) = 0;
};

// Installs where boxes go; nullptr: no box is shown and every routine gives 0. The sink must outlive its
// installation.
void SetMessageBoxSink(MessageBoxSink* sink);
MessageBoxSink* GetMessageBoxSink();

// Replaces %1 and %2 in one pass; an insert's own text is never scanned again and never used as a format.
// A place whose insert is missing stays as it is.
std::string FormatMessageInserts(std::string_view text, std::optional<std::string_view> insert1,
                                 std::optional<std::string_view> insert2);

// String id with up to two inserts (%2 only together with %1); without insert 1 the text is shown as it is.
int AppMessageBox(std::uint32_t id, std::optional<std::string_view> insert1 = std::nullopt,
                  std::optional<std::string_view> insert2 = std::nullopt, std::uint32_t style = kMbIconExclamation);

// String id with two integers written in decimal as the inserts.
int AppMessageBoxInt(std::uint32_t id, std::int32_t value1, std::int32_t value2,
                     std::uint32_t style = kMbIconExclamation);

// A file that could not be created or written (8009 or 8010) with its path as %1 and the system's cause
// after it: "(the disk is full)" for ENOSPC or EDQUOT, the errno's text otherwise ("(read-only file
// system)", "(file too large)"); nothing for 0. Gives the id.
int WriteFailureBox(std::uint32_t id, std::string_view path, int error);
// The cause a message names after a file for an errno, as WriteFailureBox does; empty for 0.
std::string SystemCause(int error);

// A failure inside the engine, the failing operation's name as %1. 8002 shows nothing and gives 1.
int InternalErrorBox(std::uint32_t id, std::string_view operation);

// The message of a title-build status: 1..4 -> 8016..8019, 6 -> 8021, 7 -> 8022, 8 -> 8023, other -> 8024;
// 0 (success, also a cancel) and 5 show nothing and give 1.
int ShowBuildError(std::int32_t status);

}  // namespace engine
