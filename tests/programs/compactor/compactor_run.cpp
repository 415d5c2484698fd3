/*
 * Supplies what the tests share on every platform: a temporary folder for each test, whole-file
 * reading and writing, and the texts a run should print. A test fills a WorkFolder, runs the
 * program in its inner folder and hands the result to ExpectRun together with a dialogue joined
 * from the text pieces in the order they appear. The program's output streams are kept in the
 * outer folder, so they never mix with the files under test. Destroying the WorkFolder removes
 * both.
 */
#include "compactor_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace compactor_test {

// A missing file and an empty one both give "", so a test that must tell them apart has to ask
// exists() as well.
std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

WorkFolder::WorkFolder() {
  std::random_device seed;
  std::mt19937_64 pick(seed());
  for (int attempt = 0;; ++attempt) {
    // create_directory returns false for a name already taken, which leads to another random name;
    // after 101 names in vain the constructor throws.
    root = fs::temp_directory_path() / ("compactor-test-" + std::to_string(pick() % 1000000000000ULL));
    if (fs::create_directory(root)) break;
    if (attempt == 100) throw std::runtime_error("cannot make a test folder");
  }
  filesDir = root / "files";
  fs::create_directory(filesDir);
}

WorkFolder::~WorkFolder() {
  // On Windows a folder cannot go while an ended run's process still holds
  // it as its current folder, which it may for a moment after its end.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The error_code form keeps remove_all from throwing out of a destructor. After 100 tries,
    // about two seconds of waiting, the folder is left where it is.
    std::error_code failed;
    fs::remove_all(root, failed);
    if (!failed) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void WorkFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file " + name);
}

std::string WorkFolder::read(const std::string& name) const { return ReadWholeFile(path(name)); }

bool WorkFolder::exists(const std::string& name) const { return fs::exists(path(name)); }

std::string WorkFolder::outputSoFar() const { return ReadWholeFile(root / "stdout"); }

std::string Welcome() {
  return "Welcome to VX240 Compactor(tm)!\n"
         "This program uses the Huffman coding algorithm for compression.\n"
         "Any file can be compressed by this method, often with substantial\n"
         "savings. Decompression will faithfully reproduce the original.\n"
         "\n";
}

std::string Menu() {
  return "Your options:\n"
         "\tC) Compress a file\n"
         "\tD) Decompress a file\n"
         "\tM) Match two files (for checking results)\n"
         "\tQ) Quit\n"
         "Enter choice: ";
}

std::string GoodBye() { return "\nGood bye!\n"; }

std::string CannotOpen(const std::string& name) {
  return "Cannot open the file named \"" + name + "\". Please try again.\n";
}

const char* const kCompressPrompts =
    "Please enter the filename to compress: "
    "Please enter the filename to write the compressed results: ";
const char* const kDecompressPrompts =
    "Please enter the filename of the compressed file: "
    "Please enter the filename to write the uncompressed results: ";
const char* const kMatchPrompts =
    "Please enter the first filename: "
    "Please enter the second filename: ";

std::string CompressStatistics(std::int64_t inputSize, std::int64_t outputSize) {
  // The input size must not be 0, as it is the divisor. Multiplying first keeps the whole
  // percents: 36 * 100 / 11 = 327, where 36 / 11 * 100 would give 300.
  return std::to_string(inputSize) + " bytes compressed to " + std::to_string(outputSize) + " bytes (" +
         std::to_string(outputSize * 100 / inputSize) + "% of original size).\n\n";
}

std::string DecompressStatistics(std::int64_t inputSize, std::int64_t outputSize) {
  return std::to_string(inputSize) + " bytes inflated to " + std::to_string(outputSize) + " bytes.\n\n";
}

// When main returns, the console host's clean-up ends the console with one
// line feed; a fatal error ends the process before that step.
std::string ExpectedStdout(const std::string& dialogue, int status) {
  return status == 0 ? dialogue + "\n" : dialogue;
}

void ExpectRun(const RunResult& result, const std::string& dialogue, const std::string& errorLine,
               int status) {
  EXPECT_EQ(result.status, status);
  EXPECT_EQ(result.out, ExpectedStdout(dialogue, status));
  EXPECT_EQ(result.err, errorLine.empty() ? std::string() : "Error: " + errorLine + "\n");
}

}  // namespace compactor_test
