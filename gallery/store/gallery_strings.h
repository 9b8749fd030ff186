// The gallery library's own texts (its interface language is French).
#pragma once

#include <string>

namespace gallery {

constexpr unsigned kStrName = 40001;
constexpr unsigned kStrSettingsFile = 40004;
constexpr unsigned kStrDefaultLibrary = 40005;
constexpr unsigned kStrLibraryName = 40007;
constexpr unsigned kStrVaultrySection = 40018;
constexpr unsigned kStrDiskFull = 40021;
constexpr unsigned kStrKilobytes = 40025;
constexpr unsigned kStrBytes = 40026;
constexpr unsigned kStrHelpFile = 40027;
constexpr unsigned kStrDescription = 40028;
constexpr unsigned kStrAnnotation = 40029;

std::string gallery_string(unsigned id);

}  // namespace gallery
