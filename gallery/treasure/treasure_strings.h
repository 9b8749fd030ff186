// The Treasure window's texts (the library's interface language is French).
#pragma once

#include "gallery/treasure/command_ids.h"

namespace treasure::text {

// The texts are plain char literals, and the frame decodes the accented ones it shows with
// wxString::FromUTF8, so this file must stay in UTF-8.
inline constexpr const char* kNewFolder = "NouveauDossier";                                             // 40002
// %1 and %2 are places to be filled in, so a reworded text has to keep both.
inline constexpr const char* kRenameCopied = "Renommer le dossier %1 (sur le presse-papiers) en %2.";   // 40009
inline constexpr const char* kRenameLoaded = "Renommer le dossier %1  (fichier) en %2.";                // 40010
inline constexpr const char* kCannotOpen = "Impossible d'ouvrir le fichier %1.";                        // 40011
inline constexpr const char* kFindLast = "La recherche a atteint la dernière diapo dans le dossier.";   // 40012
inline constexpr const char* kFindFirst = "La recherche a atteint la première diapo dans le dossier.";  // 40013
inline constexpr const char* kFindCaption = "Rechercher";                                               // 40014
inline constexpr const char* kDeleteFolder = "Voulez-vous vraiment supprimer ce dossier ?";             // 40015
inline constexpr const char* kCannotSave = "Impossible d'enregistrer ce fichier !";                     // 40016
inline constexpr const char* kOverwrite = "Le fichier existe, l'écraser ?";                             // 40017
inline constexpr const char* kSettingsKey = "Vaultry Settings";                                         // 40019
inline constexpr const char* kCannotAccept = "Impossible d'accepter %1.";                               // 40020
inline constexpr const char* kNameTooLong = "Nom de fichier trop long.";                                // 40022
inline constexpr const char* kDeleteItems = "Voulez-vous vraiment supprimer le(s) élément(s) ?";        // 40024
inline constexpr const char* kFilesGoIntoFolders = "Les fichiers se déposent dans un dossier, pas à la racine.";
inline constexpr const char* kCharacterNotStored = "Le caractère « %1 » ne peut pas être enregistré dans la galerie.";
inline constexpr const char* kSortCaption = "Trier";
// The & marks the next letter as the keyboard mnemonic, here T.
inline constexpr const char* kSortLabel = "Ordre de clé de &tri :";
inline constexpr const char* kPrefsCaption = "Préférences";
inline constexpr const char* kAddToLibraryCaption = "Ajouter à la bibliothèque";
// Tool tips of the tool bar: the tip, then the prompt shown in the host's message bar.
inline constexpr const char* kTipItemMenu = "Menu surgissant\nMenu surgissant";         // 3801
// The newline separates tip from prompt and must stay even where both halves are the same; without
// it the prompt would be empty.
inline constexpr const char* kTipModeSwitch = "Changer de mode\nChanger de mode";       // 3802
// The gallery choice is a control and not a tool, so the frame uses just the half before the
// newline.
inline constexpr const char* kTipGalleries = "Changer de galerie\nChanger de galerie";  // 3803
inline constexpr const char* kTipFind = "Rechercher\nRechercher";                       // 3804
inline constexpr const char* kTipSort = "Trier\nTrier";                                 // 3805
inline constexpr const char* kHelpButton = "&Aide";
// The item font dialog ("&Police..." in the preferences).
inline constexpr const char* kFontCaption = "Police";
// The three labels of this group use different mnemonics, P, y and T, so that each key reaches one
// field.
inline constexpr const char* kFontFaceLabel = "&Police :";
inline constexpr const char* kFontStyleLabel = "St&yle :";
inline constexpr const char* kFontSizeLabel = "&Taille :";
inline constexpr const char* kFontSampleLabel = "Exemple";
inline constexpr const char* kFontSample = "AaBbYyZz";
// Indexed by style value, so 0 is "Normal" and 3 is "Gras italique"; reordering one side alone
// would mislabel the styles.
inline constexpr const char* kFontStyles[] = {"Normal", "Italique", "Gras", "Gras italique"};  // FontStyle order
// The platform's button texts in the library's language.
inline constexpr const char* kOkButton = "OK";
// The frame passes this and kOkButton to wxButton without decoding them, so they should stay plain
// ASCII.
inline constexpr const char* kCancelButton = "Annuler";
inline constexpr const char* kYesButton = "&Oui";
inline constexpr const char* kNoButton = "&Non";

// The menus' entries in their order.
struct MenuText {
  // The command as command_ids.h numbers it, not yet mapped by ToolkitCommandId.
  int command;
  const char* text;
};
// "P&références" takes r as its mnemonic because "&Propriétés" in the same menu already has P.
inline constexpr MenuText kItemMenu[] = {{kCmdProperties, "&Propriétés..."},
                                         {kCmdEditItem, "&Editer..."},
                                         {kCmdPreferences, "P&références..."},
                                         {kCmdDeleteItems, "&Supprimer"}};  // 3851 "Global"
// Seven entries with seven different mnemonics: C, R, S, o, l, E and g. A new entry needs a letter
// outside these.
inline constexpr MenuText kFolderMenu[] = {
    {kCmdCreate, "&Créer"}, {kCmdRename, "&Renommer"},     {kCmdDelete, "&Supprimer"}, {kCmdCopy, "C&opier"},
    {kCmdPaste, "Co&ller"}, {kCmdSave, "&Enregistrer..."}, {kCmdLoad, "Char&ger..."}};  // 3852 "Dossier"
// These entries have no mnemonics. The first two drop into the target, the last two move the
// folder before or after it.
inline constexpr MenuText kDropMenu[] = {{kCmdMoveHere, "Déplacer ici"},
                                         {kCmdCopyHere, "Copier ici"},
                                         {kCmdMoveBefore, "Déplacer avant ici"},
                                         {kCmdMoveAfter, "Déplacer après ici"}};  // 3853 "FolderOnDrop"
// The same commands as the first three entries of kFolderMenu, in the same order.
inline constexpr MenuText kShortFolderMenu[] = {
    {kCmdCreate, "&Créer"}, {kCmdRename, "&Renomer"}, {kCmdDelete, "&Supprimer"}};  // 3854 "Op dossier réduit"
// With a single entry P is free as the mnemonic, unlike in kItemMenu. Its command is the one that
// the frame accepts through the tree's forward_command.
inline constexpr MenuText kGlobalMenu[] = {{kCmdPreferences, "&Préférences..."}};   // 3855 "Global"

}  // namespace treasure::text
