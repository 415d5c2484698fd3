// The three pointer shapes of the graphics window's client area.
#pragma once

struct _XDisplay;

namespace platform::fltk {

enum class WindowCursor { Arrow, Cross, UpArrow };

// Shows `cursor` over the X window `window` (every later pointer movement
// over it). Call with Fl::lock() held. The cursors are made once per display
// from the X cursor font, which has the vertical up arrow that FLTK lacks.
void ApplyWindowCursor(_XDisplay* display, unsigned long window, WindowCursor cursor);

}  // namespace platform::fltk
