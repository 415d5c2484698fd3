// A program on the library for the end-to-end window tests. What it does is
// chosen by $VX_PROBE_MODE; it prints "ready" once its window shows.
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

}  // namespace

int main() {
  const char* given = std::getenv("VX_PROBE_MODE");
  std::string mode = given ? given : "";
  InitGraphics();
  DrawSomething();
  if (mode == "quit") QuitGraphics();
  if (mode == "fatal") {
    Ready();
    FatalError("probe gives up");
  }
  Ready();
  if (mode == "wait") ReadLine();  // the Exit command ends it meanwhile
  return 0;                        // "end": the host's exit prompt follows
}
