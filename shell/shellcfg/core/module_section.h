// Reads one named section of a module file (an ELF shared library or executable) without loading it: how the
// version block compiled into a module is found from the module's path, as the platform's version functions
// read a file's version resource. Every offset and size is checked against the file before reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shellcfg {

// Section that carries a module's version block.
inline constexpr std::string_view kVersionSectionName = ".kx.version";

// The section's bytes; nullopt when the file cannot be read, is not a 64-bit little-endian ELF file, lacks
// the section, or the section is larger than max_size.
std::optional<std::vector<std::uint8_t>> read_module_section(const std::string& path, std::string_view name,
                                                             std::uint64_t max_size = 0x10000);

}  // namespace shellcfg
