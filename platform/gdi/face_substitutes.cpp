#include "platform/gdi/face_substitutes.h"

#include <array>
#include <strings.h>

namespace platform::gdi {
namespace {

struct Substitutes {
  std::string_view name;
  std::array<std::string_view, 2> faces;
};

// The table is static, so the spans and views handed out stay valid.
constexpr Substitutes kTable[] = {
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
    {"Courier New", {"Liberation Mono", "Cousine"}},
};

// Sizes are compared first: strncasecmp would otherwise accept a mere prefix.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::span<const std::string_view> metric_compatible_faces(std::string_view name) {
  for (const Substitutes& s : kTable)
    if (same_name(s.name, name)) return s.faces;
  return {};
}

std::string choose_family(std::string_view name, const std::function<bool(std::string_view)>& installed) {
  // With only Arimo installed, "ARIAL" gives "Arimo".
  if (name.empty() || installed(name)) return std::string(name);
  for (std::string_view face : metric_compatible_faces(name))
    if (installed(face)) return std::string(face);
  return std::string(name);
}

}  // namespace platform::gdi
