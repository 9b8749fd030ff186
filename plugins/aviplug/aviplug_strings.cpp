#include "plugins/aviplug/aviplug_strings.h"

#include <string_view>

namespace aviplug {
namespace {

// Entries that are names (keys, sections, file names, formats) are the same in every language.
#define AVIPLUG_NAMES                                                                                          \
  {1, "AVI"}, {3, "AVI_SaveOpt"}, {4, "TargetDrive"}, {5, "DataRate"}, {6, "Interleave"}, {7, "PackAudio"},    \
      {8, "PadFrame"}, {9, "Codec"}, {10, "Quality"}, {11, "KeyFrame"}, {12, "OutBits"}, {13, "UseCommPal"},   \
      {14, "CommPal"}, {15, "KESTRIX32.INI"}, {16, "CheckDataRate"}, {17, "CustomPalFile"}, {18, "AcmFormat"}, \
      {19, "AVIPLUGPNW"}, {20, "HardwareAcc"}, {21, "HwCodecID"}, {22, "DisableAcc1"}, {23, "DisableAcc2"},    \
      {25, "Tolerance"}, {27, "VIO.HLP>D"}, {101, "PCM"}, {208, "A_%04X%04X"}, {8005, "Active_%s_AVI"}, {      \
    8006, "%s_%s_AVI"                                                                                          \
  }

constexpr platform::win::StringEntry kGerman[] = {
    AVIPLUG_NAMES,
    {2, "Microsoft AVI Files"},
    {102, "Unbekanntes ACM-Format "},
    {104, "%d.%03d kHz, %d Bit, Mono "},
    {105, "%d.%03d kHz, %d Bit, Stereo "},
    {107, "Nicht komprimiert"},
    {108, "Kein Zugriff möglich"},
    {110, "Vorschau"},
    {209, "Kein"},
    {210, "8-Bit RGB"},
    {211, "16-Bit RGB"},
    {212, "24-Bit RGB"},
    {1020, "Benutzerdefiniert"},
    {1021, "Festplatte 800 KB/Sek"},
    {1022, "Festplatte 700 KB/Sek"},
    {1023, "Festplatte 600 KB/Sek"},
    {1024, "Festplatte 500 KB/Sek"},
    {1025, "Festplatte 400 KB/Sek"},
    {1026, "Festplatte 300 KB/Sek"},
    {1027, "Festplatte 150 KB/Sek"},
    {1028, "CD-ROM 600 KB/Sek"},
    {1029, "CD-ROM 450 KB/Sek"},
    {1030, "CD-ROM 300 KB/Sek"},
    {1031, "CD-ROM 150 KB/Sek"},
    {1032, "3-3-2 (Bit)"},
    {1033, "6-6-6 (Ebenen)"},
    {1034, "6-7-6 (Ebenen)"},
    {1035, "Optimiert"},
    {7000, "Videodaten lassen sich nicht lesen."},
    {7001, "Codec-Treiber ist nicht zugänglich."},
    {7002, "Diese Datei ist ungültig."},
    {7003, "Audio-Codec-Treiber ist nicht zugänglich."},
    {7004, "Video läßt sich nicht komprimieren."},
    {7005, "Audio läßt sich nicht komprimieren."},
    {7006, "Gemeinsame Palette konnte nicht erstellt werden."},
    {7007, "Temporäre Datei für optimierte Palette konnte nicht erstellt werden."},
    {7008, "Temporäre Datei für optimierte Palette läßt sich nicht öffnen."},
    {7009, "Temporäre Datei für optimierte Palette läßt sich nicht lesen."},
    {7010, "Videodatei läßt sich mit MCI-Befehlen nicht wiedergeben.  MCI meldet: %s"},
    {7011, "Ich kann die Videodaten mit der angegebenen Bildgröße nicht komprimieren."},
    {7012, "Ich kann die Datei nicht öffnen."},
    {7013, "Datei läßt sich nicht zum Beschreiben öffnen."},
    {7014, "Ich kann die Datei nicht erstellen."},
    {7015, "Videodaten können nicht dekomprimiert werden."},
    {8000, "Die Datenübertragungsrate überschreitet den angegebenen Wert. Weiterspeichern?"},
    {8001, "Ungültige Datenübertragungsrate.\nDie Datenübertragungsrate sollte zwischen %d und %d liegen."},
    {8002, "Ungültiges Intervall für Audioverpackung.\nDas Intervall sollte zwischen %d und %d liegen."},
    {8003, "Ungültige Schlüsselbildrate.\nSie buß ganzzahlig sein und zwischen %d und %d liegen."},
    {8004, "Ungültige Datenratentoleranz.\nSie muß zwischen %d%% und %d%% liegen."},
};

// The French build has no text for code -984 (string 7015).
constexpr platform::win::StringEntry kFrench[] = {
    AVIPLUG_NAMES,
    {2, "Fichiers AVI Microsoft"},
    {102, "Format ACM inconnu "},
    {104, "%d.%03d kHz, %d bits, Mono "},
    {105, "%d.%03d kHz, %d bits, Stéréo "},
    {107, "Non compressé"},
    {108, "Accès impossible"},
    {110, "Aperçu"},
    {209, "Aucune"},
    {210, "RVB 8 bits"},
    {211, "RVB 16 bits"},
    {212, "RVB 24 bits"},
    {1020, "Personnalisé"},
    {1021, "Disque dur 800 Ko/s"},
    {1022, "Disque dur 700 Ko/s"},
    {1023, "Disque dur 600 Ko/s"},
    {1024, "Disque dur 500 Ko/s"},
    {1025, "Disque dur 400 Ko/s"},
    {1026, "Disque dur 300 Ko/s"},
    {1027, "Disque dur 150 Ko/s"},
    {1028, "CD-ROM 600 Ko/s"},
    {1029, "CD-ROM 450 Ko/s"},
    {1030, "CD-ROM 300 Ko/s"},
    {1031, "CD-ROM 150 Ko/s"},
    {1032, "3-3-2 (bits)"},
    {1033, "6-6-6 (niveaux)"},
    {1034, "6-7-6 (niveaux)"},
    {1035, "Optimisée"},
    {7000, "Impossible de lire les données vidéo."},
    {7001, "Le pilote du codec n'est pas accessible."},
    {7002, "Ce fichier n'est pas valide."},
    {7003, "Le pilote du codec audio n'est pas accessible."},
    {7004, "Impossible de compresser la vidéo."},
    {7005, "Impossible de compresser l'audio."},
    {7006, "Impossible de créer la palette commune."},
    {7007, "Impossible de créer le fichier temporaire de la palette optimisée."},
    {7008, "Impossible d'ouvrir le fichier temporaire de la palette optimisée."},
    {7009, "Impossible de lire le fichier temporaire de la palette optimisée."},
    {7010, "Impossible de lire le fichier vidéo avec les commandes MCI.  MCI signale : %s"},
    {7011, "Impossible de compresser les données vidéo à la taille d'image indiquée."},
    {7012, "Impossible d'ouvrir le fichier."},
    {7013, "Impossible d'ouvrir le fichier en écriture."},
    {7014, "Impossible de créer le fichier."},
    {8000, "Le débit de données dépasse la valeur indiquée. Continuer l'enregistrement ?"},
    {8001, "Débit de données incorrect.\nLe débit doit être compris entre %d et %d."},
    {8002, "Intervalle de regroupement audio incorrect.\nL'intervalle doit être compris entre %d et %d."},
    {8003, "Fréquence d'images clés incorrecte.\nElle doit être un entier compris entre %d et %d."},
    {8004, "Tolérance du débit incorrecte.\nElle doit être comprise entre %d%% et %d%%."},
};

constexpr platform::win::StringLanguage kLanguages[] = {{"de", kGerman}, {"fr", kFrench}};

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

}  // namespace

const PageTexts& page_texts() {
  const platform::win::StringLanguage* chosen = kStrings.chosen();
  if (chosen != nullptr && std::string_view(chosen->language) == "fr") return kFrenchPages;
  return kGermanPages;
}

const platform::win::StringTable kStrings{kLanguages};

}  // namespace aviplug
