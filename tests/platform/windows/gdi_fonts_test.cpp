// The fonts on GDI against GDI itself: the masks are what TextOut draws in
// one-bit colour (a bar after the text shows that its width is the advance
// TextOut gives it), the metrics what GetTextMetrics reports, for the
// system's faces and their equivalents.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "platform/fonts.h"
#include "text/windows1252.h"

namespace {

using platform::Font;
using platform::FontRequest;

std::unique_ptr<Font> OpenFace(const std::string& name, int size, bool bold = false, bool italic = false) {
  return Font::Open(FontRequest{name, size, bold, italic});
}

std::wstring Utf16Of(const std::string& text) {
  std::wstring wide;
  for (const char byte : text)
    wide += static_cast<wchar_t>(platform::Windows1252CodePoint(static_cast<unsigned char>(byte)));
  return wide;
}

// What GDI itself makes of the same request: its face, metrics and the text
// drawn by TextOut into a one-bit bitmap, with its box at (left, top) =
// (margin, margin).
struct GdiReference {
  std::string face;
  TEXTMETRICW metrics{};
  long width = 0;  // the bitmap's room for the text
  int margin = 0;
  int stride = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // one byte a pixel, rows top first

  bool InkAt(long long x, int y) const {
    const long long column = x + margin;
    const int row = y + margin;
    if (column < 0 || column >= stride || row < 0 || row >= height) return false;
    return ink[static_cast<std::size_t>(row * stride + column)] != 0;
  }
};

GdiReference DrawWithGdi(const FontRequest& request, const std::string& text) {
  GdiReference ref;
  HFONT font = CreateFontA(-(request.size ? request.size : platform::kDefaultCharacterHeight), 0, 0, 0,
                           request.bold ? FW_BOLD : FW_NORMAL, request.italic, FALSE, FALSE, ANSI_CHARSET, 0,
                           0, 0, 0, request.faceName.c_str());
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, font);
  char face[LF_FACESIZE] = "";
  GetTextFaceA(dc, sizeof face, face);
  ref.face = face;
  GetTextMetricsW(dc, &ref.metrics);
  const std::wstring wide = Utf16Of(text);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  // Room for the ink beyond the box, which is about as wide as the text.
  ref.width = size.cx + 2 * ref.metrics.tmHeight;

  ref.margin = ref.metrics.tmHeight + 8;
  ref.stride = static_cast<int>(ref.width) + 2 * ref.margin;
  ref.height = ref.metrics.tmHeight + 2 * ref.margin;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = ref.stride;
  info.header.biHeight = -ref.height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 1;
  info.colours[1] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP bitmap =
      CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all{0, 0, ref.stride, ref.height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutW(dc, ref.margin, ref.margin, wide.c_str(), static_cast<int>(wide.size()));
  GdiFlush();
  const int pitch = (ref.stride + 31) / 32 * 4;
  ref.ink.resize(static_cast<std::size_t>(ref.stride) * static_cast<std::size_t>(ref.height));
  for (int y = 0; y < ref.height; ++y)
    for (int x = 0; x < ref.stride; ++x)
      ref.ink[static_cast<std::size_t>(y * ref.stride + x)] =
          (static_cast<const std::uint8_t*>(bits)[y * pitch + x / 8] >> (7 - x % 8)) & 1;
  SelectObject(dc, oldBitmap);
  SelectObject(dc, oldFont);
  DeleteObject(bitmap);
  DeleteObject(font);
  DeleteDC(dc);
  return ref;
}

TEST(GdiFonts, MasksWidthsAndMetricsAreThoseOfTextOut) {
  const struct {
    FontRequest request;
    const char* text;
  } cases[] = {
      {{"Arial", 12}, "Hello, world"},
      {{"Arial", 0}, "Default size"},
      {{"Arial", 24, true}, "Bold WAVE jf"},
      {{"Arial", 18, false, true}, "Italic fff jj"},
      {{"Times New Roman", 30, true, true}, "Both \x93quoted\x94 \x80 10"},
      {{"Courier New", 16}, "\xe9t\xe9 \xc5ngstr\xf6m \xdf\x85"},
      {{"Arial", -23}, "Cell height 23"},
      {{"", 14}, "The system's choice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.faceName + " " + std::to_string(c.request.size) + " " + c.text);
    auto font = Font::Open(c.request);
    ASSERT_NE(font, nullptr);
    // Times New Roman may be served by an equivalent: GDI is asked for the
    // face that served it.
    FontRequest served = c.request;
    served.faceName = font->FileFamily();
    const std::string text = std::string(c.text) + "|";
    const GdiReference gdi = DrawWithGdi(served, text);
    EXPECT_EQ(font->FileFamily(), gdi.face);
    const platform::FontMetrics& m = font->Metrics();
    EXPECT_EQ(m.ascent, gdi.metrics.tmAscent);
    EXPECT_EQ(m.descent, gdi.metrics.tmDescent);
    EXPECT_EQ(m.cellHeight, gdi.metrics.tmHeight);
    // A character height is the face's em as asked for; a cell height
    // leaves the em to GDI's own internal leading.
    if (c.request.size < 0)
      EXPECT_EQ(m.internalLeading, gdi.metrics.tmInternalLeading);
    else
      EXPECT_EQ(m.cellHeight - m.internalLeading,
                c.request.size == 0 ? platform::kDefaultCharacterHeight : c.request.size);
    EXPECT_EQ(m.externalLeading, gdi.metrics.tmExternalLeading);
    EXPECT_EQ(font->TextWidth(text), font->TextWidth(c.text) + font->TextWidth("|"));
    const platform::TextMask mask = font->RenderMask(text);
    int ink = 0;
    for (int y = -gdi.margin; y < gdi.height - gdi.margin; ++y)
      for (long long x = -gdi.margin; x < gdi.stride - gdi.margin; ++x) {
        const long long column = x - mask.left;
        const int row = y - mask.top;
        const bool ours = column >= 0 && column < mask.width && row >= 0 && row < mask.height &&
                          mask.InkAt(static_cast<int>(column), row);
        ink += ours;
        ASSERT_EQ(ours, gdi.InkAt(x, y)) << "pixel " << x << "," << y;
      }
    EXPECT_GT(ink, 0);
  }
}

TEST(GdiFonts, FacesAreFoundByNameOrEquivalentAndRefusedOtherwise) {
  // Accepted under the name as written, whether the system has the face
  // itself or only a face with the same metrics.
  const struct {
    const char* request;
    std::vector<std::string> served;
  } found[] = {
      {"Arial", {"Arial", "Liberation Sans", "Arimo"}},
      {"ARIAL", {"Arial", "Liberation Sans", "Arimo"}},
      {"Times New Roman", {"Times New Roman", "Liberation Serif", "Tinos"}},
      {"courier new", {"Courier New", "Liberation Mono", "Cousine"}},
  };
  for (const auto& f : found) {
    auto font = OpenFace(f.request, 12);
    ASSERT_NE(font, nullptr) << f.request;
    EXPECT_EQ(font->FaceName(), f.request);
    EXPECT_NE(std::find(f.served.begin(), f.served.end(), font->FileFamily()), f.served.end())
        << f.request << " served by " << font->FileFamily();
  }
  auto chosen = OpenFace("", 12);
  ASSERT_NE(chosen, nullptr);
  EXPECT_FALSE(chosen->FaceName().empty());
  EXPECT_EQ(chosen->FaceName(), chosen->FileFamily());

  // GDI gives some face for every name: a substitute is refused, and so is
  // a name longer than GDI keeps (it would be cut to another name).
  for (const std::string& name :
       {std::string("No Such Face Anywhere"), std::string("Ari"), std::string("Arial Blac"),
        std::string(40, 'a'), std::string("Arial") + std::string(30, ' ')}) {
    EXPECT_EQ(OpenFace(name, 12), nullptr) << name;
  }
  EXPECT_EQ(OpenFace("Arial", platform::kMaxFontPixelSize + 1), nullptr);
  EXPECT_EQ(OpenFace("Arial", -platform::kMaxFontPixelSize - 1), nullptr);
}

TEST(GdiFonts, CharacterAndCellHeightsFollowTheSize) {
  for (int size : {8, 12, 20, 36, 72, 300}) {
    auto font = OpenFace("Arial", size);
    ASSERT_NE(font, nullptr) << size;
    const auto& m = font->Metrics();
    EXPECT_EQ(m.cellHeight - m.internalLeading, size) << size;
    EXPECT_EQ(m.cellHeight, m.ascent + m.descent) << size;
    auto cell = OpenFace("Arial", -size);
    ASSERT_NE(cell, nullptr) << size;
    // GDI rounds ascent and descent apart: the cell may miss by a pixel.
    EXPECT_NEAR(cell->Metrics().cellHeight, size, 1) << size;
  }
  auto fallback = OpenFace("Arial", 0);
  ASSERT_NE(fallback, nullptr);
  auto twelve = OpenFace("Arial", platform::kDefaultCharacterHeight);
  ASSERT_NE(twelve, nullptr);
  EXPECT_EQ(fallback->Metrics().cellHeight, twelve->Metrics().cellHeight);
  EXPECT_EQ(fallback->TextWidth("Default"), twelve->TextWidth("Default"));
}

}  // namespace
