// Frames per second of an XOR animation on the on-screen window: each frame
// redraws 1000 short lines (the old frame is XORed away, the new one XORed
// in) and calls Pause(0), which shows the frame and waits for nothing.
// Runs on a private Xvfb, or on $VX_TEST_DISPLAY when that is set.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/graphics_link.h"
#include "platform/fltk/fltk_window_backend.h"
#include "platform/window.h"
#include "vx/graphics.h"
#include "xvfb_server.h"

namespace {

constexpr int kLinesPerFrame = 1000;
constexpr int kFrames = 300;

// One frame's lines: short spokes around a point that moves each frame.
void DrawFrame(int frame) {
  double cx = 3.5 + 2.5 * std::cos(frame * 0.05);
  double cy = 2.0 + 1.2 * std::sin(frame * 0.07);
  for (int i = 0; i < kLinesPerFrame; ++i) {
    double angle = i * 0.0062831853 + frame * 0.01;
    double r = 0.2 + 0.6 * (i % 10) / 10.0;
    PositionPen(cx + r * std::cos(angle), cy + r * std::sin(angle));
    StrokeLine(0.1 * std::cos(angle), 0.1 * std::sin(angle));
  }
}

}  // namespace

int main() {
  if (!window_test::SharedXvfb()) {
    std::printf("window_bench: Xvfb is missing\n");
    return 0;
  }
  static char instance;
  programInstance = &instance;
  platform::SetOnScreenWindowFactory(platform::fltk::MakeFltkWindowBackend);
  InitGraphics();
  EnableXORMode(true);
  UseColor("Blue");

  DrawFrame(0);
  Pause(0);
  auto start = std::chrono::steady_clock::now();
  for (int frame = 1; frame <= kFrames; ++frame) {
    DrawFrame(frame - 1);  // XOR again: the old frame goes
    DrawFrame(frame);
    Pause(0);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "XOR animation, %d lines per frame, Pause(0), on-screen under Xvfb: %.1f frames per second "
      "(%d frames in %.3f s)\n",
      kLinesPerFrame, kFrames / seconds, kFrames, seconds);
  std::fflush(stdout);
  std::_Exit(0);  // the window thread still runs; nothing to tear down here
}
