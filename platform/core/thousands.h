// Whole numbers with their digits grouped by three, as file sizes are shown in the dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::core {

// The separator is the user's own ("sThousand" of the intl settings), so it may be any text.
std::string format_thousands(std::uint64_t value, std::string_view separator);

}  // namespace platform::core
