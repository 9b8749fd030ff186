#include "palette/pal_strings.h"

#include "common/report_dll_error.h"

namespace pal {
namespace {

constexpr platform::win::StringEntry kGerman[] = {
    {1, "Palette laden"},
    {2, "*.bmp;*.pal"},
    {3, "*.bmp"},
    {4, "*.pal"},
    {5, "Alle Formate"},
    {6, "Windows Bitmap (*.bmp)"},
    {7, "Palettendatei (*.pal)"},
    {8, "Alle Dateien"},
    {9, "*.*"},
    {10, "Fehler: nicht Vorgabe"},
    {11, "VIO\\VIO.HLP>D"},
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
constexpr platform::win::StringLanguage kLanguages[] = {{"de", kGerman}};

}  // namespace

const platform::win::StringTable kStrings{kLanguages};

LONG report(LONG code, LONG module, LONG place) { return ReportDllError(kStrings, code, module, place); }

}  // namespace pal
