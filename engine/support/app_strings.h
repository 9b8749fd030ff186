// The main program's string table as the engine sees it: the message texts 8000 to 8035, the progress texts
// 9105 and 9141 and the idle prompt 57345, in English. The application may install its own table (more ids,
// other languages) with SetAppStringTable(); the message boxes and the progress reporter load through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

constexpr std::uint32_t kIdsProgressFormat = 9105;  // "Processing... (%d %% completed)"
constexpr std::uint32_t kIdsProgressHint = 9141;    // "please wait. Press ESC to abort."
constexpr std::uint32_t kIdsIdlePrompt = 57345;     // "For Help, press F1"

class AppStringTable {
 public:
  virtual ~AppStringTable() = default;
  // The text of a string id, or nothing when the table has no such string.
  virtual std::optional<std::string> Load(std::uint32_t id) const = 0;
};

// The built-in English texts listed above.
const AppStringTable& BuiltInAppStrings();

// Installs the table that LoadAppString() reads; nullptr goes back to the built-in texts. The table must
// outlive its installation.
void SetAppStringTable(const AppStringTable* table);

// The text of a string id from the installed table; empty when it has none.
std::string LoadAppString(std::uint32_t id);

}  // namespace engine
