// Fonts: fontconfig finds the face, FreeType sizes it and renders glyphs.
#include "platform/fonts.h"

#include "text/font_glyphs.h"
#include "text/glyph_ink_store.h"
#include "text/windows1252.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <atomic>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// FreeType's library object and fontconfig's configuration are shared by all
// fonts; every call that touches them, or a face, runs under this lock
// (recursive: a font given up half made closes its face under it).
using font_glyphs::InkStore;
using font_glyphs::LibraryLock;

// Fontconfig keeps data per thread that is only given back by FcFini; the
// thread that made the first fonts (the window thread) may have ended by
// exit. So fontconfig is closed at exit, under the lock, and no font is
// opened after that.
bool fontconfigClosed = false;
std::atomic<bool> fontconfigShared{false};

void CloseFontconfig() {
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  fontconfigClosed = true;
  if (!fontconfigShared.load()) FcFini();
}

bool OpenFontconfig() {
  static const bool opened = [] {
    if (!FcInit()) return false;
    std::atexit(CloseFontconfig);
    return true;
  }();
  return opened && !fontconfigClosed;
}

FT_Library FreeTypeLibrary() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) made = nullptr;
    return made;
  }();
  return library;
}

// A glyph bitmap larger than this is not left with its face.
constexpr std::size_t kLargeGlyphBitmapBytes = 16 * 1024;

// Glyphs are hinted for one-bit output; measuring and drawing both use these.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// The families a request stands for: after substitution the pattern lists
// the requested name, then the names bound to it as equivalents (metric
// aliases, bound "same" or "strong"), then weak generic fallbacks. The
// entries before the first weak one are those a match must hit.
std::vector<std::string> AcceptableFamilies(FcPattern* substituted) {
  std::vector<std::string> families;
  for (int i = 0;; ++i) {
    FcValue value;
    FcValueBinding binding;
    if (FcPatternGetWithBinding(substituted, FC_FAMILY, i, &value, &binding) != FcResultMatch) break;
    if (binding == FcValueBindingWeak) break;
    if (value.type == FcTypeString) families.emplace_back(reinterpret_cast<const char*>(value.u.s));
  }
  return families;
}

struct MatchedFont {
  std::string file;
  int index = 0;
  std::string family;  // the family that made the match acceptable
  bool bold = false;
  bool italic = false;
  // Synthetic styles the configuration asks for when the file lacks them.
  bool embolden = false;
  bool hasMatrix = false;
  FcMatrix matrix{1, 0, 0, 1};
};

bool FindFont(const FontRequest& request, MatchedFont& found) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return false;
  if (!request.faceName.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.faceName.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return false;
  FcDefaultSubstitute(pattern.get());
  const std::vector<std::string> acceptable = AcceptableFamilies(pattern.get());

  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return false;

  FcChar8* family = nullptr;
  bool accepted = request.faceName.empty();
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    std::string_view name(reinterpret_cast<const char*>(family));
    if (i == 0) found.family = name;
    if (accepted) break;
    if (std::any_of(acceptable.begin(), acceptable.end(),
                    [&](const std::string& a) { return font_glyphs::SameFaceName(a, name); })) {
      accepted = true;
      found.family = name;
      break;
    }
  }
  if (!accepted) return false;

  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return false;
  found.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index);
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  int slant = FC_SLANT_ROMAN;
  FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
  found.bold = weight >= FC_WEIGHT_DEMIBOLD;
  found.italic = slant != FC_SLANT_ROMAN;
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) found.embolden = embolden;
  FcMatrix* matrix = nullptr;
  if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
    found.hasMatrix = true;
    found.matrix = *matrix;
  }
  return true;
}

// Font units to pixels, rounded away from the baseline as FreeType does.
int CeilPixels(long fontUnits, FT_Fixed scale) {
  const FT_Pos scaled = FT_MulFix(fontUnits, scale);  // 26.6
  return static_cast<int>((scaled + 63) >> 6);
}

// Sizes the face for characters `em` pixels high. Ascent and descent are
// rounded away from the baseline, as FreeType rounds its own metrics.
FontMetrics MetricsForCharacters(int em, FT_Face face, long unitsAscent, long unitsDescent) {
  FontMetrics m;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return m;
  const FT_Fixed scale = face->size->metrics.y_scale;
  m.ascent = CeilPixels(unitsAscent, scale);
  m.descent = CeilPixels(unitsDescent, scale);
  m.cellHeight = m.ascent + m.descent;
  m.internalLeading = std::max(0, m.cellHeight - em);
  m.externalLeading = std::max(0, CeilPixels(face->height, scale) - m.cellHeight);
  return m;
}

// Sizes the face so that its cell is `cell` pixels high; the character
// height is what that leaves after the face's internal leading.
FontMetrics MetricsForCell(int cell, FT_Face face, long unitsAscent, long unitsCell) {
  FontMetrics m;
  const int em = std::max(1, static_cast<int>(std::lround(static_cast<double>(cell) * face->units_per_EM /
                                                          static_cast<double>(unitsCell))));
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return m;
  m.cellHeight = cell;
  m.ascent = static_cast<int>(std::lround(static_cast<double>(cell) * static_cast<double>(unitsAscent) /
                                          static_cast<double>(unitsCell)));
  m.descent = cell - m.ascent;
  m.internalLeading = std::max(0, cell - em);
  const double lineUnits = static_cast<double>(face->height) * cell / static_cast<double>(unitsCell);
  m.externalLeading = std::max(0, static_cast<int>(std::lround(lineUnits)) - cell);
  return m;
}

}  // namespace

// The FreeType face of one font, with the synthetic styles the file lacks.
class FontFace {
 public:
  FT_Face face = nullptr;
  bool emboldenGlyphs = false;
  ~FontFace() {
    if (face) {
      std::lock_guard<std::recursive_mutex> guard(LibraryLock());
      FT_Done_Face(face);
    }
  }
};

namespace {}  // namespace

Font::Font() : face_(std::make_unique<FontFace>()) {}

Font::~Font() {
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  for (auto& slot : ink_) InkStore().Release(slot);
}

std::unique_ptr<Font> Font::Open(const FontRequest& request) {
  if (request.faceName.size() > kMaxFaceNameLength) return nullptr;
  if (request.size > kMaxFontPixelSize || request.size < -kMaxFontPixelSize) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  if (!OpenFontconfig() || !FreeTypeLibrary()) return nullptr;

  MatchedFont matched;
  if (!FindFont(request, matched)) return nullptr;

  std::unique_ptr<Font> font(new Font());
  FT_Face face = nullptr;
  if (FT_New_Face(FreeTypeLibrary(), matched.file.c_str(), matched.index, &face) != 0) return nullptr;
  font->face_->face = face;
  if (!FT_IS_SCALABLE(face)) return nullptr;

  // Vertical extent of the face in font units: the OS/2 table's Windows
  // ascent and descent where present, else the horizontal header's.
  long unitsAscent = face->ascender;
  long unitsDescent = -face->descender;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    unitsAscent = os2->usWinAscent;
    unitsDescent = os2->usWinDescent;
  }
  const long unitsCell = std::max(1L, unitsAscent + unitsDescent);

  const FontMetrics metrics =
      request.size < 0 ? MetricsForCell(-request.size, face, unitsAscent, unitsCell)
                       : MetricsForCharacters(request.size > 0 ? request.size : kDefaultCharacterHeight, face,
                                              unitsAscent, unitsDescent);
  if (metrics.cellHeight <= 0) return nullptr;
  font->metrics_ = metrics;

  // Styles the file lacks are made, as the configuration says or else by
  // us: bold by widening outlines, italic by a shear of about 12 degrees.
  font->face_->emboldenGlyphs = matched.embolden || (request.bold && !matched.bold);
  if (matched.hasMatrix) {
    FT_Matrix transform{static_cast<FT_Fixed>(std::lround(matched.matrix.xx * 0x10000)),
                        static_cast<FT_Fixed>(std::lround(matched.matrix.xy * 0x10000)),
                        static_cast<FT_Fixed>(std::lround(matched.matrix.yx * 0x10000)),
                        static_cast<FT_Fixed>(std::lround(matched.matrix.yy * 0x10000))};
    FT_Set_Transform(face, &transform, nullptr);
  } else if (request.italic && !matched.italic) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
  }

  font->faceName_ = request.faceName.empty() ? matched.family : request.faceName;
  font->fileFamily_ = matched.family;
  font->glyphs_.resize(256);
  return font;
}

bool Font::LoadGlyph(unsigned char byte) const {
  GlyphMetrics& glyph = glyphs_[byte];
  glyph.known = true;
  FT_Face face = face_->face;
  const FT_UInt index = FT_Get_Char_Index(face, Windows1252CodePoint(byte));
  if (FT_Load_Glyph(face, index, kGlyphLoadFlags) != 0) return false;
  FT_GlyphSlot slotData = face->glyph;
  if (face_->emboldenGlyphs && slotData->format == FT_GLYPH_FORMAT_OUTLINE) {
    const FT_Pos strength =
        std::max<FT_Pos>(64, FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24);
    FT_Outline_Embolden(&slotData->outline, strength);
    slotData->advance.x += (strength + 63) & ~63;
  }
  glyph.advance = static_cast<int>((slotData->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slotData, FT_RENDER_MODE_MONO) != 0) return false;

  const FT_Bitmap& bitmap = slotData->bitmap;
  glyph.left = slotData->bitmap_left;
  glyph.top = slotData->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  if (glyph.width == 0 || glyph.rows == 0) return true;
  InkStore().Put(ink_[byte], font_glyphs::CopyInk(bitmap.buffer, bitmap.pitch, glyph.width, glyph.rows));
  // A large bitmap would stay with the face until its next glyph: loading
  // an unscaled outline, which needs no bitmap, gives it back.
  if (static_cast<std::size_t>(std::abs(bitmap.pitch)) * bitmap.rows > kLargeGlyphBitmapBytes)
    FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE);
  return true;
}

void KeepFontconfigOpenAtExit() { fontconfigShared = true; }

}  // namespace platform
