// Opened FreeType faces, shared by every logical font that resolves to the same file and face index, and the
// fontconfig look-up of a logical font's face. Internal to the font stand-in.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/kerning_table.h"
#include "platform/win/win_records.h"

namespace platform::gdi {

struct FaceData {
  FT_Face face = nullptr;
  std::string path;
  bool truetype_outlines = false;  // has a 'glyf' table
  bool symbol_cmap = false;        // characters live at 0xF000 + code
  int units_per_em = 0;
  int win_ascent = 0;
  int win_descent = 0;
  bool kern_loaded = false;
  std::vector<GlyphKernPair> kern_pairs;
  // Glyph index to the character codes of the code page that reach it, per code page.
  std::map<unsigned, std::multimap<unsigned, unsigned>> codes_by_glyph;
};

struct ResolvedFace {
  FaceData* face = nullptr;
  bool synthetic_bold = false;
  bool synthetic_italic = false;
};

// The face for a logical font, or a null face when no font file could be opened.
ResolvedFace resolve_face(const LOGFONTA& lf);
bool add_font_file(const std::string& path);
std::vector<std::string> truetype_families();

}  // namespace platform::gdi
