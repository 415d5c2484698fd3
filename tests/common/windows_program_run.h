// Runs a program as a child process on Windows, for the suites that test
// programs from outside (the compactor, the host's probe, vxdraw): its
// standard input a pipe that gets `input` and is then closed, its standard
// output and error pipes read to their ends. The child has no console.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace windows_run {

struct ProgramLaunch {
  std::filesystem::path program;
  std::vector<std::string> arguments;  // each quoted so that the child's argv gets it whole
  std::string input;
  std::filesystem::path folder;          // its current folder; empty: this process's
  std::vector<std::string> environment;  // "NAME=value" sets, a bare "NAME" removes
  // A run that outlives this is ended and reported as not finished.
  std::chrono::milliseconds limit = std::chrono::seconds(120);
};

struct ProgramOutcome {
  std::string out;
  std::string err;
  unsigned long exitCode = 0;  // the whole code: exit(-1) gives 0xFFFFFFFF
  bool finished = false;       // false: it did not start or was ended at the limit
  std::string failure;         // why not, when it did not start
};

ProgramOutcome RunProgram(const ProgramLaunch& launch);

// The command line for `program` and `arguments`, quoted as the C runtime
// splits it back into argv.
std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace windows_run
