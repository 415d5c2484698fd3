#include <iostream>

#include "vx/graphics.h"

int main() {
  RequestWindowSize(3, 1);
  InitGraphics();
  UseCustomColor(0.2, 0.5, 0.8);  // a colour of its own, by red, green and blue
  StartFilledRegion(0.5);
  PositionPen(0.2, 0.2);
  StrokeLine(2.6, 0);
  StrokeLine(0, 0.6);
  StrokeLine(-2.6, 0);
  StrokeLine(0, -0.6);
  EndFilledRegion();
  UseColor("Black");
  PositionPen(0.45, 0.42);
  PutText("This drawing is in drawing.bmp");

  SaveGraphicsPicture("drawing.bmp");  // the drawing as it is now, as a bitmap file
  std::cout << "Saved drawing.bmp" << std::endl;
}
