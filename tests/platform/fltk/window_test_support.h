// Helpers for the on-screen window tests: the library's window on the
// private X server, and looks at it from outside (xwininfo, import, xclip).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "raster/bitmap.h"

namespace window_test {

// Starts the graphics library with the FLTK window and message boxes on the
// shared Xvfb (first call), or clears it (later calls). False when Xvfb or a tool is
// missing: the test skips then.
bool StartOnScreenGraphics();

// The X window id of the graphics window's client area (the subwindow
// under the menu bar) and of its top-level window.
unsigned long GraphicsTopWindow();
unsigned long GraphicsClientWindow();
// The client area of a graphics window of any program, by its top-level
// window; 0 when it has none.
unsigned long ClientAreaOf(unsigned long top);

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;  // absolute, from xwininfo
};
std::optional<WindowGeometry> GeometryOf(unsigned long window);
std::string NameOf(unsigned long window);

// Pixels of a PNG, JPEG, GIF or BMP file's bytes (the library's own
// decoders), as 0x00BBGGRR values.
std::optional<raster::Bitmap> DecodeImage(const std::vector<std::uint8_t>& bytes);
// The screen's pixels of `window` (ImageMagick import).
std::optional<raster::Bitmap> Screenshot(unsigned long window);

// Waits up to `seconds` for `done`, looking every 20 ms; true when it came.
template <typename Condition>
bool Eventually(Condition done, double seconds = 5) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Clicks at (x, y) of `window` with button 1 (xdotool).
void ClickAt(unsigned long window, int x, int y);
void MoveTo(unsigned long window, int x, int y);

// Opens a menu with its Alt shortcut ("alt+f") and picks an item by its
// letter, with the pointer at (x, y) of `window` so that the keys reach it.
void PickMenuItem(unsigned long window, int x, int y, const std::string& menuKey, const std::string& itemKey);

}  // namespace window_test
