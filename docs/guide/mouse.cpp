#include "vx/graphics.h"

void DrawCross(double x, double y) {
  PositionPen(x - 0.15, y);
  StrokeLine(0.3, 0);
  PositionPen(x, y - 0.15);
  StrokeLine(0, 0.3);
}

int main() {
  InitGraphics();
  PositionPen(0.2, 3.7);
  PutText("Move the mouse over the window and click.");

  // The cross follows the pointer: drawn again in XOR mode, it leaves its
  // old place as it was.
  EnableXORMode(true);
  double x = PointerX(), y = PointerY();
  DrawCross(x, y);
  while (!IsPointerPressed()) {
    Pause(0.02);
    if (PointerX() != x || PointerY() != y) {
      DrawCross(x, y);
      x = PointerX();
      y = PointerY();
      DrawCross(x, y);
    }
  }
  EnableXORMode(false);
  AwaitPointerRelease();

  PositionPen(x + 0.1, y + 0.1);
  PutText("clicked here");
}
