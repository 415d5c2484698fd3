// A program on the library for the end-to-end window tests. What it does is
// chosen by $VX_PROBE_MODE; it prints "ready" once its window shows.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "vx/graphics.h"
#include "vx/support.h"

namespace {

void DrawSomething() {
  UseColor("Blue");
  PositionPen(1, 1);
  StrokeLine(3, 2);
  RefreshDisplay();
}

void Ready() { std::cout << "ready" << std::endl; }

// The window sized from the desktop, which is asked before, between and
// after two starts; prints the sizes in pixels.
void StartFittedToTheDesktop() {
  const double width = DesktopWidthInches(), height = DesktopHeightInches();
  RequestWindowSize(width / 2, height / 2);
  InitGraphics();
  const double between = DesktopWidthInches();
  InitGraphics();  // a second start erases and resets
  const double after = DesktopHeightInches();
  std::cout << "desktop " << width * 72 << " x " << height * 72 << ", between " << between * 72 << ", after "
            << after * 72 << ", drawing " << DrawingWidth() * 72 << " x " << DrawingHeight() * 72
            << std::endl;
}

}  // namespace

int main() {
  const char* given = std::getenv("VX_PROBE_MODE");
  std::string mode = given ? given : "";
  // "lost": the display goes away while the program waits; what it says
  // then comes on standard output too.
  if (mode == "lost") ::dup2(1, 2);
  if (mode == "desktop") {
    StartFittedToTheDesktop();
  } else {
    InitGraphics();
  }
  DrawSomething();
  if (mode == "quit") QuitGraphics();
  if (mode == "fatal") {
    Ready();
    FatalError("probe gives up");
  }
  Ready();
  if (mode == "wait" || mode == "lost") ReadLine();  // the Exit command ends it meanwhile
  return 0;                                          // "end": the host's exit prompt follows
}
