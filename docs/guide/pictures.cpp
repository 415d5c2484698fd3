#include "vx/graphics.h"

int main() {
  RequestWindowSize(3, 1.5);
  InitGraphics();

  // Picture files come from the folder "pictures" under the current
  // directory; their size is measured in inches like everything else.
  double width = MeasurePictureWidth("landscape.png");
  double height = MeasurePictureHeight("landscape.png");
  PositionPen(0.25, 0.25);
  ShowPicture("landscape.png");  // its lower-left corner at the current point

  // A frame around it, 0.05 inches out.
  UseColor("Brown");
  PositionPen(0.2, 0.2);
  StrokeLine(width + 0.1, 0);
  StrokeLine(0, height + 0.1);
  StrokeLine(-width - 0.1, 0);
  StrokeLine(0, -height - 0.1);

  PositionPen(0.5 + width, 0.25);
  ShowPicture("stamp.bmp");
}
