// Micro-benchmarks of the codec: the byte count alone (in memory), and
// compress and decompress file to file (files in the page cache), also with
// /dev/null as output to show the cost of the work without the file writes.
// Throughput is given in bytes of the uncompressed side per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"
#include "huffman/encoding.h"
#include "sample_data.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kTextLength = 100000000;

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("vx240_codec_bench_" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string PathOf(const std::string& name) { return (WorkDir() / name).string(); }

// The 100 MB text file and its compressed form, made once.
void MakeFiles() {
  static bool made = false;
  if (made) return;
  std::string text = sample_data::EnglishLikeText(kTextLength);
  std::ofstream(PathOf("text"), std::ios::binary)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  ibitstream in;
  obitstream out;
  in.open(PathOf("text").c_str());
  out.open(PathOf("text.huf").c_str());
  Encoding().compress(in, out);
  made = true;
}

void BM_CountFrequencies(benchmark::State& state) {
  const std::string text = sample_data::EnglishLikeText(16 << 20);
  for (auto _ : state) {
    std::istringstream in(text);
    Encoding encoding;
    encoding.countFrequencies(in);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CountFrequencies)->Unit(benchmark::kMillisecond);

void Compress(benchmark::State& state, const std::string& output) {
  MakeFiles();
  for (auto _ : state) {
    ibitstream in;
    obitstream out;
    in.open(PathOf("text").c_str());
    out.open(output.c_str());
    Encoding().compress(in, out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextLength));
}

void Decompress(benchmark::State& state, const std::string& output) {
  MakeFiles();
  for (auto _ : state) {
    ibitstream in;
    obitstream out;
    in.open(PathOf("text.huf").c_str());
    out.open(output.c_str());
    Encoding().decompress(in, out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kTextLength));
}

void BM_CompressFileToFile(benchmark::State& state) { Compress(state, PathOf("out.huf")); }
void BM_CompressToDevNull(benchmark::State& state) { Compress(state, "/dev/null"); }
void BM_DecompressFileToFile(benchmark::State& state) { Decompress(state, PathOf("out.txt")); }
void BM_DecompressToDevNull(benchmark::State& state) { Decompress(state, "/dev/null"); }
BENCHMARK(BM_CompressFileToFile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CompressToDevNull)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecompressFileToFile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_DecompressToDevNull)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(WorkDir());
  return 0;
}
