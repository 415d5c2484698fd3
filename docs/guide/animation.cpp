#include <cmath>

#include "vx/graphics.h"

// A filled circle of radius 0.2 inches around (x, y).
void DrawBall(double x, double y) {
  PositionPen(x + 0.2, y);
  StartFilledRegion(1);
  StrokeArc(0.2, 0, 360);
  EndFilledRegion();
}

int main() {
  RequestWindowSize(4, 2);
  InitGraphics();
  UseColor("Gray");
  PositionPen(0, 0.25);
  StrokeLine(4, 0);

  // In XOR mode a second drawing of the same ball takes it away again.
  EnableXORMode(true);
  UseColor("Blue");
  for (int frame = 0; frame <= 40; ++frame) {
    double x = 0.3 + frame * 0.085;
    double y = 0.45 + 1.2 * std::fabs(std::sin(frame * 0.2));
    DrawBall(x, y);
    Pause(0.02);  // shows the frame, then waits 20 ms
    if (frame % 10 != 0) DrawBall(x, y);  // every tenth ball stays, to show the path
  }
  EnableXORMode(false);
}
