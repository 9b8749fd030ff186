/*
 * Gives an empty toolkit name without asking any toolkit.
 */
#include "gallery/treasure/application_name.h"

namespace treasure {

std::string toolkit_application_name() { return {}; }

}  // namespace treasure
