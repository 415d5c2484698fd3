#include <string>

#include "vx/graphics.h"

int main() {
  RequestWindowSize(4, 2);
  InitGraphics();

  // The text's baseline runs through the current point; PutText moves the
  // point to the end of the text, so a line can go on in another style.
  PositionPen(0.2, 1.6);
  PutText("Arial at 12 pixels, the default");
  SelectTypeface("Times New Roman");
  SelectTextSize(20);
  PositionPen(0.2, 1.1);
  PutText("Times ");
  SelectTextStyle(ItalicStyle);
  PutText("italic ");
  SelectTextStyle(BoldStyle | ItalicStyle);
  UseColor("Red");
  PutText("bold italic");

  // MeasureText gives a width in inches: here it centres a line and
  // underlines it just below the letters that reach under the baseline.
  UseColor("Blue");
  SelectTypeface("Courier New");
  SelectTextStyle(0);
  SelectTextSize(16);
  std::string line = "centred, underlined";
  double left = (DrawingWidth() - MeasureText(line)) / 2;
  PositionPen(left, 0.5);
  PutText(line);
  PositionPen(left, 0.5 - TypefaceDescent());
  StrokeLine(MeasureText(line), 0);
}
