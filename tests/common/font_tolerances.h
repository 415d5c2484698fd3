// How far text may stray from the Linux expectations. On Linux the fonts
// are FreeType's rendering of the project's chosen faces and every metric
// and pixel is exact. On Windows they are GDI's: its ascent, descent and
// leading are rounded apart (Wine's are), so such a metric may miss by a
// pixel (the character height does not: it is the size asked for), and
// glyphs are hinted otherwise, so a drawing with text may differ from the
// Linux golden in some of its pixels.
#pragma once

#if defined(_WIN32)
inline constexpr int kMetricSlack = 1;
// The most pixels of a text drawing that may differ from its Linux golden,
// as a share of all its pixels (under Wine: 163 of the 3888 of vxdraw's
// text script, 4.2%; none of its XOR text).
inline constexpr double kTextPixelsSlack = 0.06;
#else
inline constexpr int kMetricSlack = 0;
inline constexpr double kTextPixelsSlack = 0;
#endif
