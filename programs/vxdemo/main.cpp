// vxdemo: a tour of the graphics library on the screen. It draws a scene
// with lines, arcs, filled regions, text and a picture, runs an XOR
// animation with Pause, and then follows the mouse until a click.
#include <cmath>
#include <filesystem>
#include <iostream>

#include "platform/system_info.h"
#include "vx/graphics.h"

namespace {

constexpr double kPi = 3.14159265358979;

void DrawScene() {
  // Sky and ground.
  UseColor("Cyan");
  PositionPen(0, 1);
  StartFilledRegion(0.25);
  StrokeLine(7, 0);
  StrokeLine(0, 3);
  StrokeLine(-7, 0);
  StrokeLine(0, -3);
  EndFilledRegion();
  UseColor("Green");
  PositionPen(0, 0);
  StartFilledRegion(0.75);
  StrokeLine(7, 0);
  StrokeLine(0, 1);
  StrokeLine(-7, 0);
  StrokeLine(0, -1);
  EndFilledRegion();

  // A house: walls, roof, door.
  UseColor("Black");
  PositionPen(1, 1);
  StrokeLine(1.6, 0);
  StrokeLine(0, 1.2);
  StrokeLine(-1.6, 0);
  StrokeLine(0, -1.2);
  UseColor("Red");
  PositionPen(0.85, 2.2);
  StartFilledRegion(1);
  StrokeLine(1.9, 0);
  StrokeLine(-0.95, 0.8);
  StrokeLine(-0.95, -0.8);
  EndFilledRegion();
  UseColor("Blue");
  PositionPen(1.6, 1);
  StartFilledRegion(0.5);
  StrokeLine(0.4, 0);
  StrokeLine(0, 0.7);
  StrokeLine(-0.4, 0);
  StrokeLine(0, -0.7);
  EndFilledRegion();

  // The sun: a filled circle and its rays.
  UseColor("Orange");
  PositionPen(6.3, 3.4);
  StartFilledRegion(1);
  StrokeArc(0.35, 0, 360);
  EndFilledRegion();
  for (int ray = 0; ray < 12; ++ray) {
    double a = ray * kPi / 6;
    PositionPen(5.95 + 0.45 * std::cos(a), 3.4 + 0.45 * std::sin(a));
    StrokeLine(0.2 * std::cos(a), 0.2 * std::sin(a));
  }

  // Text in a few faces and styles.
  UseColor("Black");
  SelectTypeface("Times New Roman");
  SelectTextSize(20);
  SelectTextStyle(BoldStyle);
  PositionPen(3.1, 3.4);
  PutText("VX graphics");
  SelectTypeface("Arial");
  SelectTextSize(12);
  SelectTextStyle(ItalicStyle);
  PositionPen(3.1, 3.1);
  PutText("lines, arcs, regions, text, pictures");
  SelectTypeface("Courier New");
  SelectTextStyle(0);
  PositionPen(3.1, 0.4);
  PutText("click in the window to finish");

  // A picture from the "pictures" folder, when it is there.
  if (std::filesystem::exists("pictures/vxdemo.png")) {
    PositionPen(3.2, 1.2);
    ShowPicture("vxdemo.png");
  }
}

// A fan of lines; drawn twice in XOR mode it leaves the drawing as it was.
void DrawFan(double angle) {
  for (int spoke = 0; spoke < 24; ++spoke) {
    double a = angle + spoke * kPi / 12;
    PositionPen(5.2, 2.0);
    StrokeLine(0.8 * std::cos(a), 0.8 * std::sin(a));
  }
}

// A cross-hair at the pointer, in XOR mode.
void DrawCrossHair(double x, double y) {
  PositionPen(x - 0.15, y);
  StrokeLine(0.3, 0);
  PositionPen(x, y - 0.15);
  StrokeLine(0, 0.3);
}

// Installed, the demo's picture lives in share/vx240 beside bin/: when the
// current folder has no picture of its own, the demo works from there.
void FindPictures() {
  std::error_code error;
  if (std::filesystem::exists("pictures/vxdemo.png", error)) return;
  const std::filesystem::path program = platform::ProgramFile();
  if (program.empty()) return;
  const std::filesystem::path data = program.parent_path().parent_path() / "share" / "vx240";
  if (std::filesystem::exists(data / "pictures/vxdemo.png", error))
    std::filesystem::current_path(data, error);
}

}  // namespace

int main() {
  FindPictures();
  InitGraphics();
  SetGraphicsTitle("VX graphics demo");
  DrawScene();
  RefreshDisplay();

  std::cout << "The fan spins for three seconds." << std::endl;
  EnableXORMode(true);
  UseColor("Magenta");
  for (int frame = 0; frame < 150; ++frame) {
    DrawFan(frame * 0.04);
    Pause(0.02);
    DrawFan(frame * 0.04);
  }
  DrawFan(0);
  Pause(0);

  std::cout << "Move the mouse over the window; click to finish." << std::endl;
  UseColor("Black");
  double x = PointerX(), y = PointerY();
  DrawCrossHair(x, y);
  while (!IsPointerPressed()) {
    Pause(0.02);
    if (PointerX() != x || PointerY() != y) {
      DrawCrossHair(x, y);
      x = PointerX();
      y = PointerY();
      DrawCrossHair(x, y);
    }
  }
  DrawCrossHair(x, y);
  EnableXORMode(false);
  AwaitPointerRelease();
  std::cout << "Clicked at (" << x << ", " << y << ") inches." << std::endl;
  return 0;
}
