/*
 * Holds the plug-in's texts as constant tables of number and text, pairing one translated table
 * per language with one shared table of names. kStrings wraps the three languages for lookup by
 * number, and palette_page_texts() passes that same object to chosen_texts() along with the page
 * labels, which sit in a structure of their own. Both sets are keyed by the same language codes,
 * so a new language needs an entry in kLanguages and in kPages.
 */
#include "plugins/flicplug/flicplug_strings.h"

#include <string_view>

namespace flicplug {
namespace {

// Entries that are names (formats' extensions, the settings file, keys, sections, the help file) are the
// same in every language.
constexpr platform::win::StringEntry kNames[] = {
    {1, "fli"},
    {9, "flc"},
    {11, "flx"},
    {13, "KESTRIX32.INI"},
    {15, "UseCommPal"},
    {16, "CommPal"},
    {17, "CustomPalFile"},
    {18, "VIO.HLP>D"},
    {105, "Active_%s_FLC"},
    {106, "%s_%s_FLC"},
};

// The three translated tables carry the same thirteen numbers, and none of them occurs in kNames.
// A text added here needs its counterpart in German and French. The numbers from 7000 up have no
// StringId enumerator.
constexpr platform::win::StringEntry kEnglish[] = {
    {2, "AutoDesk Animation Files"},
    {10, "AutoDesk Animation Files"},
    {12, "AutoDesk 16-bit Animation Files"},
    {100, "3-3-2 (bits)"},
    {101, "6-6-6 (levels)"},
    {102, "6-7-6 (levels)"},
    {103, "Optimized"},
    {104, "Animation Default"},
    {7000, "Unable to read video data."},
    {7001, "This file is invalid."},
    {7003, "Unable to create an optimized-palette temp file."},
    {7004, "Unable to open the optimized-palette temp file."},
    {7005, "Unable to read the optimized-palette temp file."},
};

// The German and French literals contain letters outside ASCII, so their bytes depend on the
// encoding this file is saved and compiled in.
constexpr platform::win::StringEntry kGerman[] = {
    {2, "AutoDesk-Animationsdateien"},
    {10, "AutoDesk-Animationsdateien"},
    {12, "AutoDesk-16-Bit-Animationsdateien"},
    {100, "3-3-2 (Bit)"},
    {101, "6-6-6 (Ebenen)"},
    {102, "6-7-6 (Ebenen)"},
    {103, "Optimiert"},
    {104, "Animation Standard"},
    {7000, "Videodaten lassen sich nicht lesen."},
    {7001, "Diese Datei ist ungültig."},
    {7003, "Temporäre Datei für optimierte Palette konnte nicht erstellt werden."},
    {7004, "Temporäre Datei für optimierte Palette läßt sich nicht öffnen."},
    {7005, "Temporäre Datei für optimierte Palette läßt sich nicht lesen."},
};

constexpr platform::win::StringEntry kFrench[] = {
    {2, "Fichiers d'animation AutoDesk"},
    {10, "Fichiers d'animation AutoDesk"},
    {12, "Fichiers d'animation AutoDesk 16 bits"},
    {100, "3-3-2 (bits)"},
    {101, "6-6-6 (niveaux)"},
    {102, "6-7-6 (niveaux)"},
    {103, "Optimisée"},
    {104, "Animation par défaut"},
    {7000, "Impossible de lire les données vidéo."},
    {7001, "Ce fichier n'est pas valide."},
    {7003, "Impossible de créer le fichier temporaire de la palette optimisée."},
    {7004, "Impossible d'ouvrir le fichier temporaire de la palette optimisée."},
    {7005, "Impossible de lire le fichier temporaire de la palette optimisée."},
};

constexpr platform::win::StringLanguage kLanguages[] = {
    {"en", kEnglish, kNames}, {"de", kGerman, kNames}, {"fr", kFrench, kNames}};

// An ampersand makes the next letter the control's keyboard mnemonic, here N for the check box and
// L for the button. The GUI test compares the English labels with the ampersand included.
constexpr PalettePageTexts kEnglishPage = {"Palette", "Use Commo&n Palette", "&Load..."};
constexpr PalettePageTexts kGermanPage = {"Palette", "&Gemeinsame Palette", "&Laden..."};
constexpr PalettePageTexts kFrenchPage = {"Palette", "Palette &commune", "&Charger..."};
constexpr platform::win::LanguageTexts<PalettePageTexts> kPages[] = {
    {"en", &kEnglishPage}, {"de", &kGermanPage}, {"fr", &kFrenchPage}};

}  // namespace

const PalettePageTexts& palette_page_texts() { return platform::win::chosen_texts(kStrings, kPages); }

// The header's extern declaration gives this object external linkage; a const at namespace scope
// would otherwise be private to this file. It also lets the function above use the table before
// its definition.
const platform::win::StringTable kStrings{kLanguages};

}  // namespace flicplug
