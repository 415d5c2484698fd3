// codec_file c|d INPUT OUTPUT: compresses or decompresses one file with
// Encoding and prints the time, the throughput (MB/s of the uncompressed
// side) and the peak resident memory. codec_file text LENGTH OUTPUT writes
// English-like text of LENGTH bytes.
#if defined(_WIN32)
#include <windows.h>
// After windows.h, which declares the types it uses.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"
#include "huffman/encoding.h"
#include "sample_data.h"

namespace {

// The process's peak resident memory in MB (the peak working set on Windows).
double PeakResidentMegabytes() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<double>(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
#else
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: codec_file c|d INPUT OUTPUT | codec_file text LENGTH OUTPUT\n");
    return 2;
  }
  if (std::strcmp(argv[1], "text") == 0) {
    size_t length = std::strtoull(argv[2], nullptr, 10);
    std::ofstream out(argv[3], std::ios::binary);
    const size_t piece = 64 << 20;
    for (size_t done = 0; done < length; done += piece) {
      std::string text = sample_data::EnglishLikeText(std::min(piece, length - done),
                                                      static_cast<uint32_t>(done / piece + 1));
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    return out.good() ? 0 : 1;
  }
  bool compressing = std::strcmp(argv[1], "c") == 0;
  auto start = std::chrono::steady_clock::now();
  ibitstream in;
  obitstream out;
  in.open(argv[2]);
  out.open(argv[3]);
  if (!in.is_open() || !out.is_open()) {
    std::fprintf(stderr, "cannot open the files\n");
    return 1;
  }
  Encoding encoding;
  if (compressing) {
    encoding.compress(in, out);
  } else {
    encoding.decompress(in, out);
  }
  int64_t inSize = in.size(), outSize = out.size();
  in.close();
  out.close();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double plain = static_cast<double>(compressing ? inSize : outSize);
  std::printf("%s %lld -> %lld bytes in %.3f s: %.0f MB/s, peak RSS %.1f MB\n",
              compressing ? "compress" : "decompress", static_cast<long long>(inSize),
              static_cast<long long>(outSize), seconds, plain / seconds / 1e6, PeakResidentMegabytes());
  return 0;
}
