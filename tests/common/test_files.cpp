/*
 * Reads and writes whole files in binary mode, so that no line ending is translated, and makes
 * scratch folders.
 */
#include "test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

fs::path FreshTestFolder(const std::string& prefix) {
  // The process id keeps programs running at the same time apart, and the test name keeps the
  // tests of one program apart. Outside a running test there is no name to add.
  std::string name = "vx_" + prefix + "_" + std::to_string(::getpid());
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
    name += std::string("_") + test->name();
    std::replace(name.begin(), name.end(), '/', '_');  // a parameterised test's name holds '/'
  }
  const fs::path dir = fs::temp_directory_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}
