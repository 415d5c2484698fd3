// Text is drawn from glyph masks rendered once per font and byte, and fonts
// are made once per face, size and style: figures for a line of text in
// copy and XOR mode, measuring, switching between cached fonts, a font made
// anew, a zoom through a thousand sizes, and a picture loaded, decoded and
// drawn.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/graphics_link.h"
#include "platform/fonts.h"
#include "vx/graphics.h"

namespace {

const std::string kLine = "The quick brown fox jumps over the lazy dog";  // 43 bytes

void BM_PutTextLine(benchmark::State& state) {
  SelectTypeface("Arial");
  SelectTextSize(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PositionPen(0.1, 2);
    PutText(kLine);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kLine.size()));
}
BENCHMARK(BM_PutTextLine)->Arg(12)->Arg(48)->Unit(benchmark::kMicrosecond);

void BM_PutTextLineXor(benchmark::State& state) {
  SelectTypeface("Arial");
  SelectTextSize(12);
  EnableXORMode(true);
  for (auto _ : state) {
    PositionPen(0.1, 2);
    PutText(kLine);
  }
  EnableXORMode(false);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(kLine.size()));
}
BENCHMARK(BM_PutTextLineXor)->Unit(benchmark::kMicrosecond);

void BM_MeasureTextLine(benchmark::State& state) {
  SelectTypeface("Arial");
  SelectTextSize(12);
  for (auto _ : state) benchmark::DoNotOptimize(MeasureText(kLine));
}
BENCHMARK(BM_MeasureTextLine)->Unit(benchmark::kMicrosecond);

// Both fonts are in the cache after the first round.
void BM_SwitchBetweenCachedFonts(benchmark::State& state) {
  for (auto _ : state) {
    SelectTypeface("Times New Roman");
    SelectTypeface("Courier New");
  }
}
BENCHMARK(BM_SwitchBetweenCachedFonts)->Unit(benchmark::kMicrosecond);

// What a cache miss costs: finding the face and sizing it.
void BM_OpenFontUncached(benchmark::State& state) {
  for (auto _ : state) {
    auto font = platform::Font::Open(platform::FontRequest{"Arial", 17, true, false});
    benchmark::DoNotOptimize(font.get());
  }
}
BENCHMARK(BM_OpenFontUncached)->Unit(benchmark::kMicrosecond);

// A text zoom through every size from 1 to 1000 pixels: fonts and glyph ink
// stay bounded (the figures are the process's peak memory and the glyph ink
// held at the end).
void BM_ZoomThroughSizes(benchmark::State& state) {
  SelectTypeface("Arial");
  for (auto _ : state) {
    for (int size = 1; size <= 1000; ++size) {
      SelectTextSize(size);
      PositionPen(0.1, 2);
      PutText("Zoom text \x80");
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["glyph_ink_MB"] = static_cast<double>(platform::Font::GlyphInkBytes()) / (1024.0 * 1024.0);
  SelectTextSize(12);
}
BENCHMARK(BM_ZoomThroughSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 96 x 64 PNG: read, decoded and drawn on every call.
void BM_ShowPicture(benchmark::State& state) {
  PositionPen(1, 1);
  for (auto _ : state) ShowPicture("landscape.png");
}
BENCHMARK(BM_ShowPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  static int instance = 0;
  unsetenv("DISPLAY");                                        // the off-screen window
  if (chdir(VX_BENCH_SOURCE_DIR "/examples") != 0) return 1;  // its "pictures" folder
  programInstance = &instance;
  InitGraphics();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
