/*
 * Holds the palette library's German and French texts and the ways to reach them. A language entry
 * joins its own table with kNames, so kStrings.text(id) finds translated and shared texts through
 * one set of ids. dialog_texts() picks the button labels from a parallel list, and report() passes
 * kStrings along with a failure so that a text can be recorded beside the numbers.
 */
#include "palette/pal_strings.h"

#include "common/report_dll_error.h"

namespace pal {
namespace {

// The same in both builds: the patterns and the help file.
constexpr platform::win::StringEntry kNames[] = {
    {2, "*.bmp;*.pal"}, {3, "*.bmp"}, {4, "*.pal"}, {9, "*.*"}, {11, "VIO\\VIO.HLP>D"},
};

// Ids 2, 3, 4, 9 and 11 are absent because kNames supplies them. Texts 7000 to 7008 must keep the
// order of the codes -999 to -991: the palette dialog computes the id as 7999 + code, so -998
// gives 7001.
constexpr platform::win::StringEntry kGerman[] = {
    {1, "Palette laden"},
    {5, "Alle Formate"},
    {6, "Windows Bitmap (*.bmp)"},
    {7, "Palettendatei (*.pal)"},
    {8, "Alle Dateien"},
    {10, "Fehler: nicht Vorgabe"},
    {7000,
     "Nicht genug Speicher zum Ausführen dieses Arbeitsschritts. Bitte schließen Sie einige Fenster und "
     "versuchen Sie es nochmal."},
    {7001, "Die Datei ist nicht auffindbar.Bitte überprüfen Sie ihren Namen und Ort und versuchen es dann erneut."},
    {7002, "Die Datei hat für diesen Arbeitsschritt kein gültiges Format."},
    {7003, "Diese Datei läßt sich nicht lesen. Etwas scheint an ihr nicht zu stimmen."},
    {7004, "Interner Fehler."},
    {7005,
     "Im zugeteilten temporären Ordner reicht der Speicherplatz nicht. Bitte löschen Sie einige Dateien und "
     "versuchen Sie es nochmal."},
    {7006, "Datei läßt sich nicht öffnen."},
    {7007, "Diese Datei enthält keine Bitmap mit 256 Indexfarben."},
    {7008, "Die Farbtabelle zu dieser Datei existiert nicht oder ist fehlerhaft."},
    {7009, "Ich kann keine logische Farbpalette erstellen."},
};

// Needs the same ids as kGerman, since callers ask by id without knowing the language.
constexpr platform::win::StringEntry kFrench[] = {
    {1, "Charger une palette"},
    {5, "Tous les formats"},
    {6, "Bitmap Windows (*.bmp)"},
    {7, "Fichier de palette (*.pal)"},
    {8, "Tous les fichiers"},
    {10, "Erreur : non prévue"},
    {7000, "Mémoire insuffisante pour exécuter cette opération. Veuillez fermer quelques fenêtres et réessayer."},
    {7001, "Le fichier est introuvable. Veuillez vérifier son nom et son emplacement, puis réessayer."},
    {7002, "Le fichier n'a pas un format valide pour cette opération."},
    {7003, "Ce fichier ne peut pas être lu. Il semble comporter une anomalie."},
    {7004, "Erreur interne."},
    {7005,
     "L'espace libre du dossier temporaire attribué ne suffit pas. Veuillez supprimer quelques fichiers et "
     "réessayer."},
    {7006, "Impossible d'ouvrir le fichier."},
    {7007, "Ce fichier ne contient pas de bitmap à 256 couleurs indexées."},
    {7008, "La table des couleurs de ce fichier n'existe pas ou est endommagée."},
    {7009, "Impossible de créer une palette de couleurs logique."},
};
constexpr platform::win::StringLanguage kLanguages[] = {{"de", kGerman, kNames}, {"fr", kFrench, kNames}};

// The ampersand marks the access key: B and H here, P and A in French.
constexpr DialogTexts kGermanDialog{.browse = "&Blättern...", .help = "&Hilfe"};
constexpr DialogTexts kFrenchDialog{.browse = "&Parcourir...", .help = "&Aide"};
// The tags match those of kLanguages, so a language added there needs its labels here too.
constexpr platform::win::LanguageTexts<DialogTexts> kDialogs[] = {{"de", &kGermanDialog}, {"fr", &kFrenchDialog}};

}  // namespace

const platform::win::StringTable kStrings{kLanguages};

const DialogTexts& dialog_texts() { return platform::win::chosen_texts(kStrings, kDialogs); }

// Gives back ReportDllError's result, which the readers return as their own failure code.
LONG report(LONG code, LONG module, LONG place) { return ReportDllError(kStrings, code, module, place); }

}  // namespace pal
