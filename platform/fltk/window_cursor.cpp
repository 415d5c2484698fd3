/*
 * Sets an X font cursor on a window, creating each shape on first use and keeping it for later
 * calls.
 */
#include "platform/fltk/window_cursor.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

namespace platform::fltk {
namespace {

unsigned CursorFontShape(WindowCursor cursor) {
  switch (cursor) {
    case WindowCursor::Arrow: return XC_left_ptr;
    case WindowCursor::Cross: return XC_crosshair;
    case WindowCursor::UpArrow: return XC_sb_up_arrow;
  }
  return XC_left_ptr;
}

}  // namespace

void ApplyWindowCursor(Display* display, unsigned long window, WindowCursor cursor) {
  // Guarded by Fl::lock(), like every Xlib call here.
  static Display* madeFor = nullptr;
  // Indexed by the enumerator's value, so a new shape needs a larger array too.
  static Cursor made[3] = {0, 0, 0};
  if (!display || !window) return;
  if (madeFor != display) {
    madeFor = display;
    // Cursor ids belong to one display connection and mean nothing on another.
    for (Cursor& c : made) c = 0;
  }
  Cursor& shape = made[static_cast<int>(cursor)];
  if (!shape) shape = XCreateFontCursor(display, CursorFontShape(cursor));
  XDefineCursor(display, window, shape);
  XFlush(display);
}

}  // namespace platform::fltk
