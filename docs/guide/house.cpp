#include "vx/graphics.h"

int main() {
  RequestWindowSize(4, 3);  // inches, before InitGraphics
  InitGraphics();

  // The walls: a region filled with a light gray of the current colour.
  UseColor("Brown");
  StartFilledRegion(0.25);
  PositionPen(1, 0.5);
  StrokeLine(2, 0);
  StrokeLine(0, 1.2);
  StrokeLine(-2, 0);
  StrokeLine(0, -1.2);
  EndFilledRegion();

  // The roof, solid.
  UseColor("Red");
  StartFilledRegion(1);
  PositionPen(0.8, 1.7);
  StrokeLine(2.4, 0);
  StrokeLine(-1.2, 0.8);
  StrokeLine(-1.2, -0.8);
  EndFilledRegion();

  // The door: each stroke starts where the last one ended.
  UseColor("Black");
  PositionPen(1.8, 0.5);
  StrokeLine(0, 0.5);
  StrokeArc(0.2, 180, -180);  // half a circle, clockwise over the top
  StrokeLine(0, -0.5);

  // The ground, as wide as the drawing.
  PositionPen(0, 0.5);
  StrokeLine(DrawingWidth(), 0);
}
