/*
 * Puts the graphics library's window on an X server and examines it from outside with command-line
 * tools, so the tests see what X sees. StartOnScreenGraphics has to succeed first: through
 * SharedXvfb it sets the DISPLAY that the later shell commands inherit. Window ids then pass from
 * GraphicsTopWindow and ClientAreaOf to the helpers for geometry, screenshots and input. A lookup
 * that finds nothing gives 0, an empty string or no value.
 */
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

#include "graphics/window_thread.h"
#include "host/console_host.h"
#include "pictures/pictures.h"
#include "platform/fltk/fltk_message_boxes.h"
#include "platform/fltk/fltk_window_backend.h"
#include "platform/window.h"
#include "vx/graphics.h"
#include "xvfb_server.h"

namespace window_test {
namespace {

// Set only once InitGraphics has returned, so that the teardown leaves a library alone that was
// not started.
bool graphicsStarted = false;

// The window thread ends before the process does, so that nothing of the
// exit runs beside it.
class CloseWindowAtEnd : public ::testing::Environment {
 public:
  void TearDown() override {
    if (graphicsStarted) graphics::DestroyGraphics();
  }
};
// Registered during static initialization, before the tests run; googletest owns the object and
// deletes it.
const auto* const closeWindowAtEnd = ::testing::AddGlobalTestEnvironment(new CloseWindowAtEnd);

}  // namespace

bool StartOnScreenGraphics() {
  // The tools are looked for first, so that no server is started for a test that would skip
  // anyway.
  if (!HaveTools({"xdotool", "xwininfo", "import", "xclip"}) || !SharedXvfb()) return false;
  static char instance;
  programInstance = &instance;
  platform::SetOnScreenWindowFactory(platform::fltk::MakeFltkWindowBackend);
  if (!platform::fltk::InstallFltkMessageBoxes()) return false;
  InitGraphics();
  graphicsStarted = true;
  // Started graphics without a findable window still count as a failure here, but the teardown
  // closes them.
  return GraphicsTopWindow() != 0;
}

unsigned long GraphicsTopWindow() {
  CommandResult found = RunShell("xdotool search --onlyvisible --name '.' 2>/dev/null");
  std::istringstream ids(found.output);
  unsigned long id;
  // The top-level window is the one whose name is the graphics title.
  std::string title = GraphicsTitle();
  // The pattern '.' matches any non-empty name; comparing the exact title here means that special
  // characters in it need no escaping.
  while (ids >> id) {
    if (NameOf(id) == title) return id;
  }
  return 0;
}

unsigned long GraphicsClientWindow() { return ClientAreaOf(GraphicsTopWindow()); }

unsigned long ClientAreaOf(unsigned long top) {
  if (!top) return 0;
  // FLTK widgets have no X window of their own: the top-level window's one
  // child is the client area.
  CommandResult tree = RunShell("xwininfo -children -id " + std::to_string(top));
  // xwininfo prints "1 child:" or "3 children:" before the list, but "0 children." with a full
  // stop when there is none, so both searches fail then. The id is looked for after this heading
  // because the window's own, root and parent ids come earlier.
  std::size_t at = tree.output.find("child:");
  if (at == std::string::npos) at = tree.output.find("children:");
  if (at == std::string::npos) return 0;
  std::size_t hex = tree.output.find("0x", at);
  if (hex == std::string::npos) return 0;
  return std::strtoul(tree.output.c_str() + hex, nullptr, 16);
}

std::optional<WindowGeometry> GeometryOf(unsigned long window) {
  CommandResult info = RunShell("xwininfo -id " + std::to_string(window));
  if (info.status != 0) return std::nullopt;
  // Reads the number after a label, as 640 from "Width: 640"; atoi skips the blanks between. A
  // missing label gives -1.
  auto field = [&](const char* name) {
    std::size_t at = info.output.find(name);
    return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + std::string(name).size());
  };
  WindowGeometry g;
  g.x = field("Absolute upper-left X:");
  g.y = field("Absolute upper-left Y:");
  g.width = field("Width:");
  g.height = field("Height:");
  return g;
}

std::string NameOf(unsigned long window) {
  CommandResult name = RunShell("xdotool getwindowname " + std::to_string(window) + " 2>/dev/null");
  if (name.status != 0) return "";
  while (!name.output.empty() && name.output.back() == '\n') name.output.pop_back();
  return name.output;
}

std::optional<raster::Bitmap> DecodeImage(const std::vector<std::uint8_t>& bytes) {
  platform::Picture picture;
  std::string reason;
  if (!platform::DecodePicture(bytes, picture, reason)) return std::nullopt;
  raster::Bitmap image(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = picture.PixelAt(x, y);
      // The fourth byte, alpha, is dropped.
      image.SetPixel(x, y, raster::Rgb::FromBytes(p[0], p[1], p[2]));
    }
  }
  return image;
}

std::optional<raster::Bitmap> Screenshot(unsigned long window) {
  // import asks for a window to be clicked when the one named is gone: the
  // time limit makes that a failed shot instead of a hung test.
  CommandResult shot = RunShell("timeout 10 import -window " + std::to_string(window) + " png:- 2>/dev/null");
  if (shot.status != 0) return std::nullopt;
  // RunShell appends by length, so the zero bytes of a PNG survive in the string.
  return DecodeImage(std::vector<std::uint8_t>(shot.output.begin(), shot.output.end()));
}

void ClickAt(unsigned long window, int x, int y) {
  RunShell("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
           std::to_string(y) + " click 1");
}

void MoveTo(unsigned long window, int x, int y) {
  RunShell("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
           std::to_string(y));
}

void PickMenuItem(unsigned long window, int x, int y, const std::string& menuKey,
                  const std::string& itemKey) {
  MoveTo(window, x, y);
  RunShell("xdotool key " + menuKey);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the menu opens
  RunShell("xdotool key " + itemKey);
}

}  // namespace window_test
