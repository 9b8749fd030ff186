/*
 * Holds the plug-in's texts in German and French and hands out those of the chosen language.
 * Single strings are found by id through kStrings, which joins each language's own list with one
 * list of keys, section names and formats common to both. The labels of the dialog pages are
 * separate records, which page_texts picks with the help of kStrings. french_build gives the
 * language choice as a yes or no. The settings keys that aviplug_state.cpp reads and writes come
 * from here too, so renaming one means that values stored under the old name are no longer found.
 */
#include "plugins/aviplug/aviplug_strings.h"

#include <string_view>

#include "plugins/aviplug/aviplug_state.h"

namespace aviplug {
namespace {

// The failure text of an own code.
constexpr UINT failure_text(LONG code) { return UINT(kStrFailureBase + code); }

// Entries that are names (keys, sections, file names, formats) are the same in every language.
constexpr platform::win::StringEntry kNames[] = {
    {kStrExtension, "AVI"},
    {kStrSaveOptSection, "AVI_SaveOpt"},
    {kStrKeyTargetDrive, "TargetDrive"},
    {kStrKeyDataRate, "DataRate"},
    {kStrKeyInterleave, "Interleave"},
    {kStrKeyPackAudio, "PackAudio"},
    {kStrKeyPadFrame, "PadFrame"},
    {kStrKeyCodec, "Codec"},
    {kStrKeyQuality, "Quality"},
    {kStrKeyKeyFrame, "KeyFrame"},
    {kStrKeyOutBits, "OutBits"},
    {kStrKeyUseCommPal, "UseCommPal"},
    {kStrKeyCommPal, "CommPal"},
    {kStrSettingsFile, "KESTRIX32.INI"},
    {kStrKeyCheckDataRate, "CheckDataRate"},
    {kStrKeyCustomPalFile, "CustomPalFile"},
    {kStrKeyAcmFormat, "AcmFormat"},
    {kStrPreviewClass, "AVIPLUGPNW"},
    {kStrHardwareSection, "HardwareAcc"},
    {kStrKeyHwCodecId, "HwCodecID"},
    {kStrKeyDisableAcc1, "DisableAcc1"},
    {kStrKeyDisableAcc2, "DisableAcc2"},
    {kStrKeyTolerance, "Tolerance"},
    {kStrHelpFile, "VIO.HLP>D"},
    {kStrPcm, "PCM"},
    {kStrMciAlias, "A_%04X%04X"},
    {kStrActiveSection, "Active_%s_AVI"},
    {kStrNamedSection, "%s_%s_AVI"},
};

// Each entry carries its own id. Entries with conversions are printf formats: 11, 25 and 8 put
// into kStrMonoFormat give "11.025 kHz, 8 Bit, Mono ", where %03d keeps the leading zero, and %%
// prints one percent sign. A translation must keep the same conversions in the same order, because
// an id stands for the same arguments in both languages. Failure texts get their ids from
// failure_text: with the base of 7999 named in aviplug_state.h, kErrReadVideo (-999) becomes 7000
// and kErrDecompress (-984) becomes 7015.
constexpr platform::win::StringEntry kGerman[] = {
    {kStrDescription, "Microsoft AVI Files"},
    {kStrUnknownAcm, "Unbekanntes ACM-Format "},
    {kStrMonoFormat, "%d.%03d kHz, %d Bit, Mono "},
    {kStrStereoFormat, "%d.%03d kHz, %d Bit, Stereo "},
    {kStrUncompressed, "Nicht komprimiert"},
    {kStrNoAccess, "Kein Zugriff möglich"},
    {kStrPreviewCaption, "Vorschau"},
    {kStrNoCompressor, "Kein"},
    {kStrData8, "8-Bit RGB"},
    {kStrData16, "16-Bit RGB"},
    {kStrData24, "24-Bit RGB"},
    {kStrCustomDrive, "Benutzerdefiniert"},
    {kStrDriveDisk800, "Festplatte 800 KB/Sek"},
    {kStrDriveDisk700, "Festplatte 700 KB/Sek"},
    {kStrDriveDisk600, "Festplatte 600 KB/Sek"},
    {kStrDriveDisk500, "Festplatte 500 KB/Sek"},
    {kStrDriveDisk400, "Festplatte 400 KB/Sek"},
    {kStrDriveDisk300, "Festplatte 300 KB/Sek"},
    {kStrDriveDisk150, "Festplatte 150 KB/Sek"},
    {kStrDriveCdRom600, "CD-ROM 600 KB/Sek"},
    {kStrDriveCdRom450, "CD-ROM 450 KB/Sek"},
    {kStrDriveCdRom300, "CD-ROM 300 KB/Sek"},
    {kStrDriveCdRom150, "CD-ROM 150 KB/Sek"},
    {kStrPalette332, "3-3-2 (Bit)"},
    {kStrPalette666, "6-6-6 (Ebenen)"},
    {kStrPalette676, "6-7-6 (Ebenen)"},
    {kStrPaletteOptimised, "Optimiert"},
    {failure_text(kErrReadVideo), "Videodaten lassen sich nicht lesen."},
    {failure_text(kErrCodec), "Codec-Treiber ist nicht zugänglich."},
    {failure_text(kErrInvalidFile), "Diese Datei ist ungültig."},
    {failure_text(kErrAudioCodec), "Audio-Codec-Treiber ist nicht zugänglich."},
    {failure_text(kErrCompressVideo), "Video läßt sich nicht komprimieren."},
    {failure_text(kErrCompressAudio), "Audio läßt sich nicht komprimieren."},
    {failure_text(kErrCommonPalette), "Gemeinsame Palette konnte nicht erstellt werden."},
    {failure_text(kErrSpoolCreate), "Temporäre Datei für optimierte Palette konnte nicht erstellt werden."},
    {failure_text(kErrSpoolOpen), "Temporäre Datei für optimierte Palette läßt sich nicht öffnen."},
    {failure_text(kErrSpoolRead), "Temporäre Datei für optimierte Palette läßt sich nicht lesen."},
    {failure_text(kErrMci), "Videodatei läßt sich mit MCI-Befehlen nicht wiedergeben.  MCI meldet: %s"},
    {kStrBadFrameSize, "Ich kann die Videodaten mit der angegebenen Bildgröße nicht komprimieren."},
    {failure_text(kErrOpen), "Ich kann die Datei nicht öffnen."},
    {failure_text(kErrOpenWrite), "Datei läßt sich nicht zum Beschreiben öffnen."},
    {failure_text(kErrCreate), "Ich kann die Datei nicht erstellen."},
    {failure_text(kErrDecompress), "Videodaten können nicht dekomprimiert werden."},
    {kStrRateExceeded, "Die Datenübertragungsrate überschreitet den angegebenen Wert. Weiterspeichern?"},
    {kStrBadDataRate, "Ungültige Datenübertragungsrate.\nDie Datenübertragungsrate sollte zwischen %d und %d liegen."},
    {kStrBadPackAudio, "Ungültiges Intervall für Audioverpackung.\nDas Intervall sollte zwischen %d und %d liegen."},
    {kStrBadKeyFrame, "Ungültige Schlüsselbildrate.\nSie buß ganzzahlig sein und zwischen %d und %d liegen."},
    {kStrBadTolerance, "Ungültige Datenratentoleranz.\nSie muß zwischen %d%% und %d%% liegen."},
};

// The French build has no text for kErrDecompress.
constexpr platform::win::StringEntry kFrench[] = {
    {kStrDescription, "Fichiers AVI Microsoft"},
    {kStrUnknownAcm, "Format ACM inconnu "},
    {kStrMonoFormat, "%d.%03d kHz, %d bits, Mono "},
    {kStrStereoFormat, "%d.%03d kHz, %d bits, Stéréo "},
    {kStrUncompressed, "Non compressé"},
    {kStrNoAccess, "Accès impossible"},
    {kStrPreviewCaption, "Aperçu"},
    {kStrNoCompressor, "Aucune"},
    {kStrData8, "RVB 8 bits"},
    {kStrData16, "RVB 16 bits"},
    {kStrData24, "RVB 24 bits"},
    {kStrCustomDrive, "Personnalisé"},
    {kStrDriveDisk800, "Disque dur 800 Ko/s"},
    {kStrDriveDisk700, "Disque dur 700 Ko/s"},
    {kStrDriveDisk600, "Disque dur 600 Ko/s"},
    {kStrDriveDisk500, "Disque dur 500 Ko/s"},
    {kStrDriveDisk400, "Disque dur 400 Ko/s"},
    {kStrDriveDisk300, "Disque dur 300 Ko/s"},
    {kStrDriveDisk150, "Disque dur 150 Ko/s"},
    {kStrDriveCdRom600, "CD-ROM 600 Ko/s"},
    {kStrDriveCdRom450, "CD-ROM 450 Ko/s"},
    {kStrDriveCdRom300, "CD-ROM 300 Ko/s"},
    {kStrDriveCdRom150, "CD-ROM 150 Ko/s"},
    {kStrPalette332, "3-3-2 (bits)"},
    {kStrPalette666, "6-6-6 (niveaux)"},
    {kStrPalette676, "6-7-6 (niveaux)"},
    {kStrPaletteOptimised, "Optimisée"},
    {failure_text(kErrReadVideo), "Impossible de lire les données vidéo."},
    {failure_text(kErrCodec), "Le pilote du codec n'est pas accessible."},
    {failure_text(kErrInvalidFile), "Ce fichier n'est pas valide."},
    {failure_text(kErrAudioCodec), "Le pilote du codec audio n'est pas accessible."},
    {failure_text(kErrCompressVideo), "Impossible de compresser la vidéo."},
    {failure_text(kErrCompressAudio), "Impossible de compresser l'audio."},
    {failure_text(kErrCommonPalette), "Impossible de créer la palette commune."},
    {failure_text(kErrSpoolCreate), "Impossible de créer le fichier temporaire de la palette optimisée."},
    {failure_text(kErrSpoolOpen), "Impossible d'ouvrir le fichier temporaire de la palette optimisée."},
    {failure_text(kErrSpoolRead), "Impossible de lire le fichier temporaire de la palette optimisée."},
    {failure_text(kErrMci), "Impossible de lire le fichier vidéo avec les commandes MCI.  MCI signale : %s"},
    {kStrBadFrameSize, "Impossible de compresser les données vidéo à la taille d'image indiquée."},
    {failure_text(kErrOpen), "Impossible d'ouvrir le fichier."},
    {failure_text(kErrOpenWrite), "Impossible d'ouvrir le fichier en écriture."},
    {failure_text(kErrCreate), "Impossible de créer le fichier."},
    {kStrRateExceeded, "Le débit de données dépasse la valeur indiquée. Continuer l'enregistrement ?"},
    {kStrBadDataRate, "Débit de données incorrect.\nLe débit doit être compris entre %d et %d."},
    {kStrBadPackAudio, "Intervalle de regroupement audio incorrect.\nL'intervalle doit être compris entre %d et %d."},
    {kStrBadKeyFrame, "Fréquence d'images clés incorrecte.\nElle doit être un entier compris entre %d et %d."},
    {kStrBadTolerance, "Tolérance du débit incorrecte.\nElle doit être comprise entre %d%% et %d%%."},
};

// kNames is attached to both languages, so a key such as "AcmFormat" is spelled alike whichever is
// chosen, and settings written under one language are found under the other. A language added here
// needs its own kNames reference, since read_int falls back to its default when a key has no text,
// and it needs a record in kPages as well. The code "fr" is the one that french_build compares
// with.
constexpr platform::win::StringLanguage kLanguages[] = {{"de", kGerman, kNames}, {"fr", kFrench, kNames}};

// The labels carry no ids and are matched to the fields of PageTexts by position, so inserting or
// moving one shifts every label after it. An ampersand marks the letter that works as the keyboard
// shortcut: "Ko&mprimierung:" answers to Alt+M. Some labels are two halves of one phrase around an
// input field, such as "&Audiodaten verpacken alle" and "Bilder", and have to be translated
// together.
constexpr PageTexts kGermanPages = {"Komplex",
                                    "&Zielwiedergabelaufwerk:",
                                    "&Datenrate prüfen:",
                                    "kB/Sek.",
                                    "T&oleranz:",
                                    "Audio-Video-&Interleave",
                                    "&Audiodaten verpacken alle",
                                    "Bilder",
                                    "&Füllbilder für CD-ROM",
                                    "Komprimierung",
                                    "Ko&mprimierung:",
                                    "&Info...",
                                    "Kon&figurieren...",
                                    "&Vorschau...",
                                    "&Qualität:",
                                    "&Schlüsselbild alle",
                                    "&Datentyp:",
                                    "&Gemeinsame Palette",
                                    "&Laden...",
                                    "A&udio...",
                                    "Format:",
                                    "Attribute:",
                                    "&Datenrate (kBit/Sek.):"};
// Must list the same 23 labels in the same order as kGermanPages. The shortcut letters differ
// because they follow the French words: the label for the target drive uses L here and Z in
// German. The split phrases are kept as well, with "&Regrouper l'audio toutes les" before the
// number and "images" after it.
constexpr PageTexts kFrenchPages = {"Avancé",
                                    "&Lecteur de lecture cible :",
                                    "&Vérifier le débit :",
                                    "Ko/s",
                                    "T&olérance :",
                                    "&Entrelacement audio-vidéo",
                                    "&Regrouper l'audio toutes les",
                                    "images",
                                    "&Remplissage pour CD-ROM",
                                    "Compression",
                                    "Co&mpression :",
                                    "&Info...",
                                    "Con&figurer...",
                                    "&Aperçu...",
                                    "&Qualité :",
                                    "&Image clé toutes les",
                                    "&Type de données :",
                                    "Palette &commune",
                                    "&Charger...",
                                    "A&udio...",
                                    "Format :",
                                    "Attributs :",
                                    "&Débit (kbit/s) :"};

// Uses the same language codes as kLanguages, so that a choice made for the strings can be matched
// to a page record. The entries hold pointers, so the records are not copied and page_texts can
// return a reference that stays valid while the library is loaded.
constexpr platform::win::LanguageTexts<PageTexts> kPages[] = {{"de", &kGermanPages}, {"fr", &kFrenchPages}};

}  // namespace

// Gives false when no language has been chosen yet as well as when it is German, so false alone
// does not prove German. The null test has to come first because the language code is read through
// the pointer. Going through string_view compares the characters "fr" and not the addresses of two
// literals.
bool french_build() {
  const platform::win::StringLanguage* chosen = kStrings.chosen();
  return chosen != nullptr && std::string_view(chosen->language) == "fr";
}

// Asks kStrings on each call and keeps no copy of the choice, so the answer follows the string
// table.
const PageTexts& page_texts() { return platform::win::chosen_texts(kStrings, kPages); }

// Nested braces group the labels of one choice: four sampling rates, two channel counts and two
// sample sizes, each in the order of the array it fills. The shortcuts are K, 1, 2, 4, M, S, 8 and
// 6, with none used twice. That is why "8 &kHz" marks the k, as the 8 belongs to "&8 bits", and
// why "1&6 bits" marks the 6, as the 1 belongs to "&11.025 kHz". A changed label should keep them
// distinct.
const AudioPageTexts kFrenchAudioPage = {"Audio",
                                         "Fréquence d'échantillonnage",
                                         {"8 &kHz", "&11.025 kHz", "&22.05 kHz", "&44.1 kHz"},
                                         "Canaux",
                                         {"&Mono", "&Stéréo"},
                                         "Taille d'échantillonnage",
                                         {"&8 bits", "1&6 bits"}};

// The one string table of the plug-in. aviplug_state.cpp hands it to PluginBasics and passes its
// address to SetDllErrorStrings, so it has to exist for as long as the library is loaded and must
// not become a local object. french_build and page_texts above use it before this definition
// through its declaration in the header. The lists behind it are constexpr, so their contents are
// in place before any code runs at load.
const platform::win::StringTable kStrings{kLanguages};

}  // namespace aviplug
