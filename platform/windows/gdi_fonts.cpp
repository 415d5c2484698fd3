// Fonts on Windows: the system's own fonts through GDI. CreateFont finds the
// face, GetTextMetrics gives its metrics and GetGlyphOutline (GGO_BITMAP) the
// one-bit glyphs, which are the very glyphs TextOut draws in one-bit colour.
//
// All GDI work runs in one memory drawing context under one lock: a context
// is not safe to share between threads, and the ink store (see
// text/glyph_ink_store.h) is shared by every font.
#include "platform/fonts.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <span>
#include <string_view>

#include "text/font_glyphs.h"
#include "text/glyph_ink_store.h"
#include "text/windows1252.h"

namespace platform {

namespace {

using font_glyphs::InkStore;
using font_glyphs::LibraryLock;

// The context every font is measured and rendered in; made once, kept for
// the process (lock held).
HDC FontContext() {
  static HDC context = CreateCompatibleDC(nullptr);
  return context;
}

// Faces with the same metrics under other names: a system that lacks one
// serves its request with another of the same group (a Windows system with
// the Liberation fonts instead of the core fonts, say).
constexpr const char* kEquivalentFaces[][4] = {
    {"Arial", "Liberation Sans", "Arimo", nullptr},
    {"Times New Roman", "Liberation Serif", "Tinos", nullptr},
    {"Courier New", "Liberation Mono", "Cousine", nullptr},
    {"Arial Narrow", "Liberation Sans Narrow", nullptr, nullptr},
    {"Helvetica", "Nimbus Sans", nullptr, nullptr},
    {"Times", "Nimbus Roman", nullptr, nullptr},
    {"Courier", "Nimbus Mono PS", nullptr, nullptr},
    {"Calibri", "Carlito", nullptr, nullptr},
    {"Cambria", "Caladea", nullptr, nullptr},
};

// The names of the group `name` belongs to, without `name` itself.
std::vector<std::string> EquivalentsOf(const std::string& name) {
  for (const auto& group : kEquivalentFaces) {
    bool inGroup = false;
    for (const char* face : group) inGroup = inGroup || (face && font_glyphs::SameFaceName(face, name));
    if (!inGroup) continue;
    std::vector<std::string> others;
    for (const char* face : group)
      if (face && !font_glyphs::SameFaceName(face, name)) others.emplace_back(face);
    return others;
  }
  return {};
}

// A GDI font of the request under the face name `face`. A positive size is a
// character height (GDI takes it negated), a negative one a cell height.
HFONT CreateRequestedFont(const FontRequest& request, const std::string& face) {
  const int size = request.size == 0 ? kDefaultCharacterHeight : request.size;
  return CreateFontA(-size, 0, 0, 0, request.bold ? FW_BOLD : FW_NORMAL, request.italic ? TRUE : FALSE, FALSE,
                     FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// The face GDI chose for `font`, and whether it has outlines (a raster font
// has no glyph outlines to render). Lock held.
std::string ChosenFace(HFONT font, bool& scalable) {
  HDC dc = FontContext();
  HGDIOBJ previous = SelectObject(dc, font);
  char face[LF_FACESIZE + 1] = "";
  if (GetTextFaceA(dc, sizeof face, face) <= 0) face[0] = '\0';
  scalable = GetOutlineTextMetricsA(dc, 0, nullptr) != 0;
  SelectObject(dc, previous);
  return face;
}

// Each glyph bitmap of GetGlyphOutline: rows top first, each a multiple of
// 32 bits, the leftmost pixel in the most significant bit.
constexpr MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

}  // namespace

// The GDI font of one Font.
class FontFace {
 public:
  HFONT font = nullptr;
  ~FontFace() {
    if (font) DeleteObject(font);
  }
};

Font::Font() : face_(std::make_unique<FontFace>()) {}

Font::~Font() {
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  for (auto& slot : ink_) InkStore().Release(slot);
  face_.reset();
}

std::unique_ptr<Font> Font::Open(const FontRequest& request) {
  if (request.faceName.size() > kMaxFaceNameLength) return nullptr;
  if (request.size > kMaxFontPixelSize || request.size < -kMaxFontPixelSize) return nullptr;
  // GDI keeps face names of LF_FACESIZE bytes with their zero: a longer name
  // would be cut and could name another face; no face has such a name.
  if (request.faceName.size() >= LF_FACESIZE) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(LibraryLock());
  if (!FontContext()) return nullptr;

  // The face as asked for, else one of its equivalents; GDI gives some face
  // for any name, so the one it chose is checked.
  const std::vector<std::string> equivalents = EquivalentsOf(request.faceName);
  std::vector<std::string> tries{request.faceName};
  tries.insert(tries.end(), equivalents.begin(), equivalents.end());
  std::unique_ptr<Font> font(new Font());
  for (const std::string& face : tries) {
    HFONT made = CreateRequestedFont(request, face);
    if (!made) continue;
    bool scalable = false;
    const std::string chosen = ChosenFace(made, scalable);
    bool accepted = request.faceName.empty() || font_glyphs::SameFaceName(chosen, request.faceName) ||
                    std::any_of(equivalents.begin(), equivalents.end(),
                                [&](const std::string& e) { return font_glyphs::SameFaceName(e, chosen); });
    if (!accepted || !scalable || chosen.empty()) {
      DeleteObject(made);
      continue;
    }
    font->face_->font = made;
    font->fileFamily_ = chosen;
    break;
  }
  if (!font->face_->font) return nullptr;

  HDC dc = FontContext();
  HGDIOBJ previous = SelectObject(dc, font->face_->font);
  TEXTMETRICA tm{};
  const bool measured = GetTextMetricsA(dc, &tm) != 0;
  SelectObject(dc, previous);
  if (!measured || tm.tmHeight <= 0) return nullptr;
  font->metrics_.ascent = tm.tmAscent;
  font->metrics_.descent = tm.tmDescent;
  font->metrics_.externalLeading = tm.tmExternalLeading;
  font->metrics_.cellHeight = tm.tmHeight;
  // A character height asked for is the em of a scalable face exactly: the
  // internal leading is what the cell has beyond it. GDI's own
  // tmInternalLeading is scaled and rounded apart from the cell (under Wine
  // 13 is read back for 12), so the em read through it drifts.
  const int size = request.size == 0 ? kDefaultCharacterHeight : request.size;
  font->metrics_.internalLeading =
      size > 0 ? std::max(0, static_cast<int>(tm.tmHeight) - size) : static_cast<int>(tm.tmInternalLeading);
  font->faceName_ = request.faceName.empty() ? font->fileFamily_ : request.faceName;
  font->glyphs_.resize(256);
  return font;
}

bool Font::LoadGlyph(unsigned char byte) const {
  GlyphMetrics& glyph = glyphs_[byte];
  glyph.known = true;
  HDC dc = FontContext();
  HGDIOBJ previous = SelectObject(dc, face_->font);
  // The byte's character of code page 1252, whatever the system's own code
  // page is.
  const UINT character = static_cast<UINT>(Windows1252CodePoint(byte));
  GLYPHMETRICS gm{};
  const DWORD bytes = GetGlyphOutlineW(dc, character, GGO_BITMAP, &gm, 0, nullptr, &kIdentity);
  bool loaded = bytes != GDI_ERROR;
  std::vector<std::uint8_t> bitmap;
  if (loaded && bytes > 0) {
    bitmap.resize(bytes);
    loaded = GetGlyphOutlineW(dc, character, GGO_BITMAP, &gm, bytes, bitmap.data(), &kIdentity) != GDI_ERROR;
  }
  SelectObject(dc, previous);
  if (!loaded) return false;
  glyph.advance = gm.gmCellIncX;
  // A glyph without ink (a space) still reports a 1 x 1 box, but no bytes.
  if (bytes == 0) return true;
  glyph.left = gm.gmptGlyphOrigin.x;
  glyph.top = gm.gmptGlyphOrigin.y;
  glyph.width = static_cast<int>(gm.gmBlackBoxX);
  glyph.rows = static_cast<int>(gm.gmBlackBoxY);
  if (glyph.width == 0 || glyph.rows == 0) return true;
  const std::size_t sourcePitch = (static_cast<std::size_t>(glyph.width) + 31) / 32 * 4;
  if (sourcePitch * static_cast<std::size_t>(glyph.rows) > bitmap.size()) {
    glyph.width = glyph.rows = 0;
    return false;
  }
  InkStore().Put(ink_[byte], font_glyphs::CopyInk(bitmap.data(), static_cast<std::ptrdiff_t>(sourcePitch),
                                                  glyph.width, glyph.rows));
  return true;
}

// GDI has no fontconfig to keep open.
void KeepFontconfigOpenAtExit() {}

}  // namespace platform
