/*
 * Translates FLTK's drawing and input calls into the functions of ClientAreaEvents. Only paint may
 * be left empty: mouse and character are called without a test.
 */
#include "platform/fltk/client_area.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
// Xlib's request class macro; in this file the name is platform's enum.
#undef CursorShape

#include "platform/window.h"

namespace platform::fltk {
namespace {

int ButtonsNow() {
  int state = Fl::event_state();
  int buttons = 0;
  if (state & FL_BUTTON1) buttons |= kLeftButton;
  if (state & FL_BUTTON2) buttons |= kMiddleButton;
  if (state & FL_BUTTON3) buttons |= kRightButton;
  return buttons;
}

}  // namespace

ClientArea::ClientArea(int x, int y, int w, int h, ClientAreaEvents events)
    : Fl_Window(x, y, w, h), events_(std::move(events)) {
  // An Fl_Window's constructor makes it the current group; without end(), widgets created next
  // would become its children.
  end();
}

void ClientArea::draw() {
  int x = 0, y = 0, w = 0, h = 0;
  // The box comes back with no size when nothing of the area is visible, and paint is then
  // skipped.
  fl_clip_box(0, 0, this->w(), this->h(), x, y, w, h);
  if (w > 0 && h > 0 && events_.paint) events_.paint(x, y, w, h);
}

int ClientArea::handle(int event) {
  switch (event) {
    case FL_PUSH: take_focus(); [[fallthrough]];
    case FL_ENTER:
    case FL_MOVE:
    case FL_DRAG:
    case FL_RELEASE: events_.mouse(Fl::event_x(), Fl::event_y(), ButtonsNow()); return 1;
    // Answering 1 accepts the keyboard focus, without which key events would not come here.
    case FL_FOCUS:
    case FL_UNFOCUS: return 1;
    case FL_KEYBOARD: {
      // Alt and Ctrl combinations are left to the menu bar's shortcuts.
      if (Fl::event_state() & (FL_ALT | FL_CTRL | FL_META)) return 0;
      const char* text = Fl::event_text();
      if (!text || !*text) return 0;
      // A character of several UTF-8 bytes makes several calls: "é" arrives as 195 and then 169.
      for (const char* c = text; *c; ++c) events_.character(static_cast<unsigned char>(*c));
      return 1;
    }
    default: return Fl_Window::handle(event);
  }
}

}  // namespace platform::fltk
