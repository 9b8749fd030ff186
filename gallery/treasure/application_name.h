// The host program's name as the class library reports it: the folder name the gallery's drag formats
// carry (so that two different host programs refuse each other's items) and the section of the Treasure
// window's settings. The toolkit's application name when it has one, else the executable's file name.
#pragma once

#include <string>

namespace treasure {

std::string application_name();
// Tests name the program themselves; an empty name gives the host's own back.
void set_application_name(const std::string& name);
// The toolkit's application name; empty without the toolkit or a running application.
std::string toolkit_application_name();

}  // namespace treasure
