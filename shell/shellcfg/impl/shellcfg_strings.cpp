/*
 * Keeps the library's user-visible texts in one table per language and looks them up by id. Both
 * tables feed a single string table, which text() queries; show_message() builds on text(), fills
 * in an insert and hands the result to the platform's message box. Besides labels and messages,
 * the tables carry font descriptions that other code parses, so not every entry is prose to be
 * translated.
 */
#include "shell/shellcfg/impl/shellcfg_strings.h"

#include "platform/win/k32comm/k32comm.h"
#include "shell/shellcfg/core/sibling_menu_layout.h"

namespace shellcfg {
namespace {

using platform::win::StringEntry;
using platform::win::StringLanguage;

// The %s marks are filled in by callers, in order: the about box puts the description into the
// first mark of the version line and the file version into the second, so a translation must keep
// that order. The four credit texts are fetched by adding 0 to 3 to the first credit's id, so
// those ids must stay consecutive. An ampersand marks the access key of a button or menu text.
constexpr StringEntry kEnglish[] = {
    {kStrFamily, "Clipworks"},
    {kStrSwitch, "&Switch"},
    {kStrInterfaceFont, "MS Sans Serif, 8, 34, N, 0"},
    {kStrAboutFont, "MS Sans Serif, 8, 34, N, 0"},
    {kStrAboutSmallFont, "MS Sans Serif, 6, 34, N, 0"},
    {kStrAboutBoldFont, "MS Sans Serif, 8, 34, B, 0"},
    {kStrHintProgram, "Run the %s program."},
    {kStrHintOthers, "Run other %s programs."},
    {kStrWebLine, "Visit the Kestrix web site for tips and news about %s and our other products."},
    {kStrWebAddress, "https://www.kestrix.example/"},
    {kMsgNoVersion, "Unable to read version information from file %s, insufficient memory or system resources low."},
    {kMsgNoMemory, "Insufficient memory or system resources low,"},
    {kMsgBadList, "Missing or invalid information in KESTRIX32.INI."},
    {kMsgNoProgram, "Unable to find the program file."},
    {kMsgCannotRun, "Unable to run program, maybe invalid file or DLL not found."},
    {kDlgAboutCaption, "About %s"},
    {kDlgAboutVersion, "%s, Version %s"},
    {kDlgAboutRights, "All Rights Reserved."},
    {kDlgAboutCredit1, "This software is based in part on the work of"},
    {kDlgAboutCredit2, "the Independent JPEG Group."},
    {kDlgAboutCredit3, "JPEG compression and decompression"},
    {kDlgAboutCredit4, "by the Independent JPEG Group's library."},
    {kDlgAboutWarning,
     "Warning: this program is protected by copyright law. Unauthorised copying or distribution of this "
     "program, or any part of it, may result in severe penalties."},
    {kDlgOk, "OK"},
    {kDlgAgreementCaption, "License Agreement"},
    {kDlgAgree, "&Agree"},
    {kDlgCancel, "Cancel"},
};

// Carries the same ids as the English table. Accented letters are written as UTF-8 bytes, \xC3\xA9
// being e acute. A hex escape takes in every hex digit that follows, so a literal is split where
// the next letter is one of a to f: without the break in "d\xC3\xA9" "compression", the c would be
// read as part of the escape.
constexpr StringEntry kFrench[] = {
    {kStrFamily, "Clipworks"},
    {kStrSwitch, "&Basculer"},
    {kStrInterfaceFont, "MS Sans Serif, 8, 34, N, 0"},
    {kStrAboutFont, "MS Sans Serif, 8, 34, N, 0"},
    {kStrAboutSmallFont, "MS Sans Serif, 6, 34, N, 0"},
    {kStrAboutBoldFont, "MS Sans Serif, 8, 34, B, 0"},
    {kStrHintProgram, "Lancer le programme %s."},
    {kStrHintOthers, "Lancer d'autres programmes %s."},
    {kStrWebLine, "Visitez le site web de Kestrix pour des astuces et des nouvelles sur %s et nos autres produits."},
    {kStrWebAddress, "https://www.kestrix.example/"},
    {kMsgNoVersion,
     "Impossible de lire les informations de version du fichier %s, m\xC3\xA9moire insuffisante ou ressources "
     "syst\xC3\xA8me faibles."},
    {kMsgNoMemory, "M\xC3\xA9moire insuffisante ou ressources syst\xC3\xA8me faibles,"},
    {kMsgBadList, "Informations manquantes ou incorrectes dans KESTRIX32.INI."},
    {kMsgNoProgram, "Impossible de trouver le fichier du programme."},
    {kMsgCannotRun, "Impossible de lancer le programme, fichier incorrect ou DLL introuvable."},
    {kDlgAboutCaption, "\xC3\x80 propos de %s"},
    {kDlgAboutVersion, "%s, version %s"},
    {kDlgAboutRights, "Tous droits r\xC3\xA9serv\xC3\xA9s."},
    {kDlgAboutCredit1, "Ce logiciel est fond\xC3\xA9 en partie sur les travaux"},
    {kDlgAboutCredit2, "de l'Independent JPEG Group."},
    {kDlgAboutCredit3,
     "Compression et d\xC3\xA9"
     "compression JPEG"},
    {kDlgAboutCredit4, "par la biblioth\xC3\xA8que de l'Independent JPEG Group."},
    {kDlgAboutWarning,
     "Avertissement : ce programme est prot\xC3\xA9g\xC3\xA9 par la loi sur le droit d'auteur. Toute copie ou "
     "diffusion non autoris\xC3\xA9"
     "e de ce programme, ou d'une partie de celui-ci, est passible de sanctions."},
    {kDlgOk, "OK"},
    {kDlgAgreementCaption, "Contrat de licence"},
    {kDlgAgree, "&Accepter"},
    {kDlgCancel, "Annuler"},
};

// Pairs a language code with its table. A further language needs a table with the same ids and an
// entry here.
constexpr StringLanguage kLanguages[] = {{"en", kEnglish}, {"fr", kFrench}};

}  // namespace

const platform::win::StringTable kStrings{kLanguages};

// Returns a string of its own, which the caller may keep or change.
std::string text(UINT id) { return kStrings.text(id); }

// Returns the message box's result. A style of 0 stands for the exclamation icon; any other style
// is used exactly as given, so a caller passing only button flags gets no icon. The box has no
// owner window. `insert` takes the place of %s in the text, as the file name does in
// kMsgNoVersion.
int show_message(UINT id, UINT style, std::string_view insert) {
  const std::string body = fill_insert(text(id), insert);
  return platform::win::window_system().message_box(nullptr, body, "shellcfg", style != 0 ? style : MB_ICONEXCLAMATION);
}

}  // namespace shellcfg
