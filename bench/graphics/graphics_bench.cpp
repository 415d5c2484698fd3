// Drawing touches only memory and a flush repaints only what changed:
// figures for many short lines, an idle refresh round trip to the window
// thread, a large patterned fill and a large colour table, all on the
// off-screen window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "host/graphics_link.h"
#include "vx/graphics.h"

namespace {

// 100 000 one-inch lines in eight directions, then one refresh.
void BM_HundredThousandLinesThenRefresh(benchmark::State& state) {
  const double directions[8][2] = {{1, 0},  {0.7071, 0.7071},   {0, 1},  {-0.7071, 0.7071},
                                   {-1, 0}, {-0.7071, -0.7071}, {0, -1}, {0.7071, -0.7071}};
  for (auto _ : state) {
    for (int i = 0; i < 100000; ++i) {
      PositionPen(3.5, 2);
      StrokeLine(directions[i & 7][0], directions[i & 7][1]);
    }
    RefreshDisplay();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_HundredThousandLinesThenRefresh)->Unit(benchmark::kMillisecond);

// Nothing pending: the request goes to the window thread and back.
void BM_RefreshWithNothingPending(benchmark::State& state) {
  RefreshDisplay();
  for (auto _ : state) RefreshDisplay();
}
BENCHMARK(BM_RefreshWithNothingPending)->Unit(benchmark::kMicrosecond);

// A 5 x 3 inch rectangle filled with the checkerboard.
void BM_FilledRegionFiveByThreeHalfDensity(benchmark::State& state) {
  for (auto _ : state) {
    PositionPen(1, 0.5);
    StartFilledRegion(0.5);
    StrokeLine(5, 0);
    StrokeLine(0, 3);
    StrokeLine(-5, 0);
    StrokeLine(0, -3);
    EndFilledRegion();
  }
}
BENCHMARK(BM_FilledRegionFiveByThreeHalfDensity)->Unit(benchmark::kMicrosecond);

// 100 000 colours of new names, each then used: the table grows to that
// size, and each lookup stays as quick as in a table of fourteen.
void BM_HundredThousandColourNames(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    const std::string prefix = "Colour " + std::to_string(round++) + " ";
    for (int i = 0; i < 100000; ++i) {
      const std::string name = prefix + std::to_string(i);
      DefineColor(name, 0.5, 0.25, i % 2);
      UseColor(name);
    }
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_HundredThousandColourNames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  static int instance = 0;
  unsetenv("DISPLAY");  // the off-screen window
  programInstance = &instance;
  InitGraphics();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
