/*
 * Turns a logical font into an opened FreeType face in two cached steps: fontconfig picks a file
 * for the name, weight and slant, then the file is opened once per path and face index. g_mutex
 * covers both libraries and both maps; the public functions lock it and the helpers rely on its
 * being held, so a helper must not lock it again. Opened faces stay until exit, which keeps the
 * pointers in handed-out results valid. Adding a font file drops the resolved requests but leaves
 * the opened faces alone.
 */
#include "platform/gdi/face_cache.h"

#include <fontconfig/fontconfig.h>
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/gdi/face_substitutes.h"

namespace platform::gdi {

namespace {

std::mutex g_mutex;

// Our own fontconfig configuration and FreeType library, released at exit; other users of fontconfig in the
// process (the toolkit) keep theirs.
struct Libraries {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<FaceData>> faces;
  // Faces go before their library: FT_Done_FreeType frees the faces it still has, and a later
  // FT_Done_Face would then work on freed memory.
  ~Libraries() {
    for (auto& [key, face] : faces) FT_Done_Face(face->face);
    faces.clear();
    if (library) FT_Done_FreeType(library);
    if (config) FcConfigDestroy(config);
  }
};
Libraries g_libs;

// Logical fonts resolved before: the platform's font mapper answers repeated requests at once, and a title
// build asks for the same font twice per character.
struct ResolveKey {
  std::string name;
  int weight;
  bool italic;
  bool operator<(const ResolveKey& o) const {
    return std::tie(name, weight, italic) < std::tie(o.name, o.weight, o.italic);
  }
};
// Holds successful look-ups; the face pointers in it belong to g_faces.
std::map<ResolveKey, ResolvedFace> g_resolved;
auto& g_faces = g_libs.faces;

// A failed start leaves the pointer null, so the next call tries again.
bool ensure_library() {
  if (!g_libs.library && FT_Init_FreeType(&g_libs.library) != 0) g_libs.library = nullptr;
  return g_libs.library != nullptr;
}

FcConfig* config() {
  if (!g_libs.config) g_libs.config = FcInitLoadConfigAndFonts();
  return g_libs.config;
}

// True when a scalable face of this family is installed (fontconfig compares family names without case).
bool family_installed(FcConfig* cfg, std::string_view family) {
  FcPattern* pat = FcPatternCreate();
  if (!pat) return false;
  // A string_view need not end in a null character, which fontconfig requires, hence the copy.
  const std::string name(family);
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = os ? FcFontList(cfg, pat, os) : nullptr;
  const bool found = set && set->nfont > 0;
  if (set) FcFontSetDestroy(set);
  if (os) FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return found;
}

// The map owns the result. A file that fails to open is not recorded, so a later request tries it
// again.
FaceData* open_face(const std::string& path, int index) {
  auto key = std::make_pair(path, index);
  auto it = g_faces.find(key);
  if (it != g_faces.end()) return it->second.get();
  if (!ensure_library()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(g_libs.library, path.c_str(), index, &face) != 0) return nullptr;
  auto data = std::make_unique<FaceData>();
  data->face = face;
  data->path = path;
  FT_ULong len = 0;
  // With no buffer and a length of 0, FreeType reports the table's size without loading it. Faces
  // with CFF outlines are scalable too but have no 'glyf' table, so they end up false here.
  data->truetype_outlines = FT_IS_SFNT(face) && FT_IS_SCALABLE(face) &&
                            FT_Load_Sfnt_Table(face, TTAG_glyf, 0, nullptr, &len) == 0 && len > 0 &&
                            face->units_per_EM > 0;
  // The symbol map is tried after the Unicode one has failed, so a face that has both is read
  // through Unicode.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 && FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0)
    data->symbol_cmap = true;
  data->units_per_em = face->units_per_EM;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table by version 0xFFFF. Both fields at zero would give a cell
  // of no height, so the general ascender and descender are used then too.
  if (os2 && os2->version != 0xFFFF && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
    data->win_ascent = os2->usWinAscent;
    data->win_descent = os2->usWinDescent;
  } else {
    data->win_ascent = face->ascender;
    // FreeType's descender is negative below the baseline, while win_descent is a distance: -400
    // becomes 400.
    data->win_descent = -face->descender;
  }
  FaceData* raw = data.get();
  // The FaceData lives on the heap, so `raw` stays good after the move and as the map grows.
  g_faces.emplace(key, std::move(data));
  return raw;
}

}  // namespace

ResolvedFace resolve_face(const LOGFONTA& lf) {
  std::lock_guard lock(g_mutex);
  ResolvedFace out;
  // A face name may fill its array with no terminator, so the length is bounded by the array.
  std::string name(lf.lfFaceName.data(), strnlen(lf.lfFaceName.data(), lf.lfFaceName.size()));
  // Normalised before the key is built: weights 0 and 400 share one entry, and 1200 is treated as
  // 1000.
  const int weight = lf.lfWeight > 0 ? std::clamp(static_cast<int>(lf.lfWeight), 1, 1000) : 400;
  const ResolveKey key{name, weight, lf.lfItalic != 0};
  if (auto it = g_resolved.find(key); it != g_resolved.end()) return it->second;
  FcConfig* cfg = config();
  if (!cfg) return out;
  FcPattern* pat = FcPatternCreate();
  if (!pat) return out;
  const std::string family = choose_family(name, [cfg](std::string_view f) { return family_installed(cfg, f); });
  if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // fontconfig has a weight scale of its own: 700 becomes 200, its bold.
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pat, FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(cfg, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(cfg, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return out;
  FcChar8* file = nullptr;
  int index = 0;
  // `file` points into `match`, so the face is opened before the match is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    out.face = open_face(reinterpret_cast<const char*>(file), index);
  }
  FcPatternDestroy(match);
  if (out.face) {
    // No real bold or italic face: the outline is emboldened or sheared, as the platform does. The face's
    // own style decides (fontconfig reports a synthesised style as if it were real).
    FT_Face face = out.face->face;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A request for 700 that lands on a regular face of class 400 is emboldened; a request for 550
    // stays below the threshold and is not.
    const bool face_bold = (face->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= 600);
    out.synthetic_bold = weight >= 600 && !face_bold;
    out.synthetic_italic = lf.lfItalic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    // Stored only with a face, so a failed request is looked up afresh next time.
    g_resolved.emplace(key, out);
  }
  return out;
}

bool add_font_file(const std::string& path) {
  std::lock_guard lock(g_mutex);
  FcConfig* cfg = config();
  g_resolved.clear();  // a new face may now answer a name
  return cfg && FcConfigAppFontAddFile(cfg, reinterpret_cast<const FcChar8*>(path.c_str()));
}

std::vector<std::string> truetype_families() {
  std::lock_guard lock(g_mutex);
  // The set sorts the names and folds a family's regular, bold and italic files into one entry.
  std::set<std::string> names;
  FcConfig* cfg = config();
  if (!cfg) return {};
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(cfg, pat, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      FcChar8* format = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) continue;
      if (std::string(reinterpret_cast<const char*>(format)) != "TrueType") continue;
      // A face whose name a LOGFONT cannot hold whole could not be asked for again: it is not offered.
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family &&
          platform::win::face_name_fits(reinterpret_cast<const char*>(family)))
        names.insert(reinterpret_cast<const char*>(family));
    }
    // The strings belong to the font set and were copied by the inserts.
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return {names.begin(), names.end()};
}

}  // namespace platform::gdi
