/*
 * Holds the German and French texts of the plug-in and turns the codes of a file's record into
 * text ids. A caller takes an id, either a constant or the result of one of the two mapping
 * functions, and hands it to text, which looks it up in the string table. Dialog captions and
 * labels take a second path, in which dialog_texts picks a complete set of texts for one language
 * and uses the string table to make that choice. Both languages must define the same ids, because
 * callers know the ids and not the language.
 */
#include "plugins/jpegfio/jpegfio_strings.h"

#include <cstring>
#include <string_view>

namespace jpegfio {
namespace {

// The help file is named alike in every language.
constexpr platform::win::StringEntry kNames[] = {{150, "FIO.HLP>d"}};

// The placeholders are part of the contract with the formatting code: %d takes a number, %s a
// number already turned into text, such as "101,376" with its thousands separators. A translation
// must keep the same placeholder under the same id.
constexpr platform::win::StringEntry kGerman[] = {
    {151, "Ja"},
    {152, "Nein"},
    {153, "Schwarzweiß (1-Bit)"},
    {155, "16 Indexfarben (4-Bit)"},
    {156, "256 Indexfarben (8-Bit)"},
    {157, "Graustufen (8-Bit)"},
    {158, "RGB-HiColor (16-Bit)"},
    {159, "RGB-Echtfarben (24-Bit)"},
    {160, "%d Pixel/Zoll"},
    {161, "%d Pixel/cm"},
    {162, "%s KB"},
    {163, "%d Pixel"},
    {167, "%s Byte"},
    {168, "RGB-Echtfarben (32-Bit)"},
    {169, "CMYK-Echtfarben (32-Bit)"},
    {1300, "Progressiv-JPEG"},
    {1301, "Monochrom"},
    {1302, "RGB"},
    {1303, "Y/Cb/Cr(YUV)"},
    {1304, "Y/Cb/Cr/K"},
    {1305, "C/M/Y/K"},
    {1306, "Unbekannt"},
};

// Carries the same ids as the German table. An id added to one table has to be added to the other,
// or its text is missing in that language.
constexpr platform::win::StringEntry kFrench[] = {
    {151, "Oui"},
    {152, "Non"},
    {153, "Noir et blanc (1 bit)"},
    {155, "16 couleurs indexées (4 bits)"},
    {156, "256 couleurs indexées (8 bits)"},
    {157, "Niveaux de gris (8 bits)"},
    {158, "RVB HiColor (16 bits)"},
    {159, "RVB couleurs vraies (24 bits)"},
    {160, "%d pixels/pouce"},
    {161, "%d pixels/cm"},
    {162, "%s Ko"},
    {163, "%d pixels"},
    {167, "%s octets"},
    {168, "RVB couleurs vraies (32 bits)"},
    {169, "CMJN couleurs vraies (32 bits)"},
    {1300, "JPEG progressif"},
    {1301, "Monochrome"},
    {1302, "RVB"},
    {1303, "Y/Cb/Cr(YUV)"},
    {1304, "Y/Cb/Cr/K"},
    {1305, "C/M/J/N"},
    {1306, "Inconnu"},
};

// Each language is joined with the shared names, so id 150 is found whichever language is chosen.
constexpr platform::win::StringLanguage kLanguages[] = {{"de", kGerman, kNames}, {"fr", kFrench, kNames}};
const platform::win::StringTable kStrings{kLanguages};

// Filled by position, so the order must follow the members of DialogTexts exactly. Swapping two
// strings still compiles and mislabels a field, and leaving out the last one gives a null pointer.
// An ampersand marks the following letter as the access key.
constexpr DialogTexts kGermanDialogs{"JPEG-Speicherungsoptionen",
                                     "&Qualität (0....100)",
                                     "Hohe Kompr.",
                                     "Hohe Qualität",
                                     "&Progressive Kompr.",
                                     "OK",
                                     "Abbrechen",
                                     "&Hilfe",
                                     "Eigenschaften",
                                     "N&ame:",
                                     "Format:",
                                     "JPEG-Dateiaustauschformat",
                                     "Dateityp:",
                                     "Breite:",
                                     "Höhe:",
                                     "Aufl.:",
                                     "Größe:",
                                     "Farbmodell:",
                                     "JFIF-Marker:",
                                     "Adobe-Marker:",
                                     "Progressive:"};

// Same positional order as the German set. The access keys differ with the words, for example
// &Aide in place of &Hilfe, and should not clash within one dialog.
constexpr DialogTexts kFrenchDialogs{"Options d'enregistrement JPEG",
                                     "&Qualité (0....100)",
                                     "Compr. élevée",
                                     "Qualité élevée",
                                     "Compr. &progressive",
                                     "OK",
                                     "Annuler",
                                     "&Aide",
                                     "Propriétés",
                                     "N&om :",
                                     "Format :",
                                     "Format d'échange de fichiers JPEG",
                                     "Type de fichier :",
                                     "Largeur :",
                                     "Hauteur :",
                                     "Résol. :",
                                     "Taille :",
                                     "Modèle de couleur :",
                                     "Marqueur JFIF :",
                                     "Marqueur Adobe :",
                                     "Progressif :"};
// The language codes must match those in kLanguages, because the choice made for the string table
// also selects the entry here.
constexpr platform::win::LanguageTexts<DialogTexts> kDialogs[] = {{"de", &kGermanDialogs}, {"fr", &kFrenchDialogs}};

}  // namespace

// Types are single bits, so the ids do not follow from the value by arithmetic: 2 gives 159
// (24-bit RGB), 32 gives 157 (greyscale). A combination such as 3, or an unlisted bit such as 128,
// gives 0.
UINT image_type_string(std::uint32_t type) {
  switch (type) {
    case 1: return 169;
    case 2: return 159;
    case 4: return 156;
    case 8: return 155;
    case 16: return 158;
    case 32: return 157;
    case 64: return 153;
    case 512: return 168;
    default: return 0;
  }
}

// Unlike image types, an unknown space still has a text: 0 or 9 gives 1306, "Unbekannt" in German.
UINT colour_space_string(std::uint32_t space) {
  switch (space) {
    case 1: return 1301;
    case 2: return 1302;
    case 3: return 1303;
    // The last two cases cross over: space 4 is C/M/Y/K under 1305 and space 5 is Y/Cb/Cr/K under
    // 1304. Computing the id as 1300 plus the space would swap them.
    case 4: return 1305;
    case 5: return 1304;
    default: return 1306;
  }
}

const platform::win::StringTable& strings() { return kStrings; }
std::string text(UINT id) { return kStrings.text(id); }

const DialogTexts& dialog_texts() { return platform::win::chosen_texts(kStrings, kDialogs); }

}  // namespace jpegfio
