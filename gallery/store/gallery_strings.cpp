/*
 * Holds the library's own texts in a constant table, one entry per string id, and looks a text up
 * by its id. French is the one language entered, so its entries are what a lookup can find.
 */
#include "gallery/store/gallery_strings.h"

#include "platform/win/resource_strings.h"

namespace gallery {
namespace {

constexpr platform::win::StringEntry kFrench[] = {
    {kStrName, "Nom"},
    {kStrSettingsFile, "\\kestrix32.ini"},
    {kStrDefaultLibrary, "\\kestrix.dat\\library.gal"},
    {kStrLibraryName, "Biblioth\u00e8que"},
    {kStrVaultrySection, "Vaultry"},
    {kStrDiskFull,
     "Espace disque insuffisant. Enregistrez sur un autre disque ou bien r\u00e9duisez la taille du fichier."},
    {kStrKilobytes, "%s Ko"},
    {kStrBytes, "%s octets"},
    {kStrHelpFile, "VaultLib.hlp"},
    {kStrDescription, "Description"},
    {kStrAnnotation, "Annotation"},
};
constexpr platform::win::StringLanguage kLanguages[] = {{"fr", kFrench}};
constexpr platform::win::StringTable kStrings{kLanguages};

}  // namespace

// Takes no arguments for the text, so the %s in the size texts is left to the caller.
std::string gallery_string(unsigned id) { return kStrings.text(id); }

}  // namespace gallery
