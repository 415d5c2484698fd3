// The graphics window's client area: an FLTK subwindow of exactly the
// drawing's pixel size under the menu bar. It has an X window of its own, so
// that the cursor and the mouse coordinates belong to the drawing alone.
#pragma once

#include <FL/Fl_Window.H>

#include <functional>
#include <string>

namespace platform::fltk {

struct ClientAreaEvents {
  // A paint that FLTK asks for (exposure, first map): the damaged box in
  // client pixels. The area is the current drawing target when it is called.
  std::function<void(int x, int y, int w, int h)> paint;
  // Pointer at (x, y) in client pixels with these buttons (the backend's
  // button bits).
  std::function<void(int x, int y, int buttons)> mouse;
  // A typed character (one byte of the key's text).
  std::function<void(int character)> character;
};

class ClientArea : public Fl_Window {
 public:
  ClientArea(int x, int y, int w, int h, ClientAreaEvents events);

  void draw() override;
  int handle(int event) override;

 private:
  ClientAreaEvents events_;
};

}  // namespace platform::fltk
