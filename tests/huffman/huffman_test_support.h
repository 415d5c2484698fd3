// Shared by the Huffman suites: a folder per test, file helpers, the exact
// console line of a fatal error, and the per-bit reference coder that the
// bulk paths must match byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"
#include "huffman/codec_threads.h"
#include "huffman/encoding.h"
#include "kept_inputs.h"
#include "reference_coder.h"
#include "test_paths.h"

namespace huffman_test {

namespace fs = std::filesystem;

// The regular expression that matches exactly the error line of `message`.
inline std::string ErrorLine(const std::string& message) {
  std::string pattern = "^Error: ";
  for (char c : message) {
    if (std::string(".[]{}()*+?|^$\\").find(c) != std::string::npos) pattern += '\\';
    pattern += c;
  }
  return pattern + "\n$";
}

// A folder of files for each test, run with each thread count of the codec
// (the parameter): every file test of the codec runs with 1, 2 and 8
// threads, more than a small machine has.
class HuffmanFiles : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    threadsBefore = CodecThreads();
    OverrideCodecThreads(GetParam());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    dir = fs::temp_directory_path() / ("vx240_huff_" + name + "_" + TestRunTag());
    fs::create_directories(dir);
  }
  void TearDown() override {
    fs::remove_all(dir);
    OverrideCodecThreads(threadsBefore);
  }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  std::string contents(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void write(const std::string& name, const std::string& bytes) const {
    sample_data::KeepCodecFile(bytes);
    std::ofstream out(path(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // compress from file `from` to file `to`.
  void compressFile(const std::string& from, const std::string& to) const {
    ibitstream in;
    obitstream out;
    in.open(path(from).c_str());
    out.open(path(to).c_str());
    Encoding().compress(in, out);
  }

  void decompressFile(const std::string& from, const std::string& to) const {
    ibitstream in;
    obitstream out;
    in.open(path(from).c_str());
    out.open(path(to).c_str());
    Encoding().decompress(in, out);
  }

  std::string compressed(const std::string& input) const {
    write("plain", input);
    compressFile("plain", "packed");
    return contents("packed");
  }

  std::string decompressed(const std::string& packed) const {
    write("packed", packed);
    decompressFile("packed", "restored");
    return contents("restored");
  }

  fs::path dir;
  int threadsBefore = 1;
};

// The thread counts, in the test names as threads1, threads2, threads8.
#define INSTANTIATE_FOR_THREAD_COUNTS(fixture)                                 \
  INSTANTIATE_TEST_SUITE_P(Codec, fixture, ::testing::Values(1, 2, 8),         \
                           [](const ::testing::TestParamInfo<int>& threads) {  \
                             return "threads" + std::to_string(threads.param); \
                           })

}  // namespace huffman_test
