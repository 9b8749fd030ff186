// Texts, picture and owner rule of About: English, German and French.
#include "shell/about/impl/about_resources.h"

// An array declared without a length has no sizeof, so the byte count comes as a second symbol and
// must match the data.
extern const unsigned char about_picture_gif[];
extern const std::size_t about_picture_gif_size;

namespace about {
namespace {

using platform::win::StringEntry;

constexpr StringEntry kEnglish[] = {
    {10001, "Thank you for using ZINNIA 3D.\n\n"},
    {10002, "We hope that you enjoy ZINNIA 3D and the 3D text you make with it. "},
    {10003, "Please send your suggestions and comments to support@kestrix.example. "},
    {10004, "Visit our web site for updates about ZINNIA 3D and about our other web, imaging and multimedia products."},
    {20001,
     "Copyright \xC2\xA9 2026 Kestrix Software. All rights reserved. This software is based in part on the work of the "
     "Independent JPEG Group. Protected by patents pending."},
    {21001, "Web site: https://www.kestrix.example/zinnia3d/"},
    {21002, "upgrade\\index.htm"},
    {21003, "https://www.kestrix.example/zinnia3d/"},
    {30001, "ZINNIA 3D"},
    {30002, "ZINNIA 3D Web Site"},
    {30003, "OK"},
    {50001, "Unable to open the web page. Possibly because of low system resources."},
    {50002, "Unable to open the web page. Possibly because the browser is missing or damaged."},
};

// Letters outside ASCII are written as UTF-8 bytes. A hex escape takes in every hex digit that
// follows, so the literal is closed and reopened before letters such as the "f" of "ffnet" or the
// "d" of "digt".
constexpr StringEntry kGerman[] = {
    {10001, "Vielen Dank, dass Sie ZINNIA 3D verwenden.\n\n"},
    {10002, "Wir hoffen, dass Ihnen ZINNIA 3D und die damit erstellten 3D-Texte Freude bereiten. "},
    {10003, "Bitte senden Sie Ihre Vorschl\xC3\xA4ge und Kommentare an support@kestrix.example. "},
    {10004,
     "Besuchen Sie unsere Website f\xC3\xBCr Neuigkeiten zu ZINNIA 3D und zu unseren anderen Web-, Bild- und "
     "Multimedia-Produkten."},
    {20001,
     "Copyright \xC2\xA9 2026 Kestrix Software. Alle Rechte vorbehalten. Diese Software beruht teilweise auf der "
     "Arbeit der Independent JPEG Group. Patente angemeldet."},
    {21001, "Website: https://www.kestrix.example/zinnia3d/"},
    {21002, "upgrade\\index.htm"},
    {21003, "https://www.kestrix.example/zinnia3d/"},
    {30001, "ZINNIA 3D"},
    {30002, "ZINNIA 3D Website"},
    {30003, "OK"},
    {50001,
     "Die Webseite kann nicht ge\xC3\xB6"
     "ffnet werden. M\xC3\xB6glicherweise sind die Systemressourcen knapp."},
    {50002,
     "Die Webseite kann nicht ge\xC3\xB6"
     "ffnet werden. M\xC3\xB6glicherweise fehlt der Browser oder ist besch\xC3\xA4"
     "digt."},
};

// Text 30002 is the longest web button label of the three languages, so it shows best whether the
// button still holds its text.
constexpr StringEntry kFrench[] = {
    {10001, "Merci d'utiliser ZINNIA 3D.\n\n"},
    {10002,
     "Nous esp\xC3\xA9rons que ZINNIA 3D et les textes 3D que vous cr\xC3\xA9"
     "ez vous plairont. "},
    {10003, "Envoyez vos suggestions et commentaires \xC3\xA0 support@kestrix.example. "},
    {10004,
     "Visitez notre site web pour les mises \xC3\xA0 jour de ZINNIA 3D et nos autres produits web, image et "
     "multim\xC3\xA9"
     "dia."},
    {20001,
     "Copyright \xC2\xA9 2026 Kestrix Software. Tous droits r\xC3\xA9serv\xC3\xA9s. Ce logiciel est fond\xC3\xA9 en "
     "partie sur les travaux de l'Independent JPEG Group. Brevets en instance."},
    {21001, "Site web : https://www.kestrix.example/zinnia3d/"},
    {21002, "upgrade\\index.htm"},
    {21003, "https://www.kestrix.example/zinnia3d/"},
    {30001, "ZINNIA 3D"},
    {30002, "Site web de ZINNIA 3D"},
    {30003, "OK"},
    {50001, "Impossible d'ouvrir la page web, peut-\xC3\xAAtre en raison de ressources syst\xC3\xA8me insuffisantes."},
    {50002,
     "Impossible d'ouvrir la page web, peut-\xC3\xAAtre parce que le navigateur est absent ou endommag\xC3\xA9."},
};

// The three tables carry the same thirteen ids; a new text needs an entry in each.
constexpr platform::win::StringLanguage kLanguages[] = {{"en", kEnglish}, {"de", kGerman}, {"fr", kFrench}};
const platform::win::StringTable kStrings{kLanguages};

}  // namespace

// Built once, on the first call. The result refers to kStrings and the picture bytes without
// copying them, and both last as long as the library. With false, a null owner stays null in
// ShowAboutBox.
const AboutResources& library_resources() {
  static const AboutResources r{kStrings, {about_picture_gif, about_picture_gif_size}, false};
  return r;
}

}  // namespace about
