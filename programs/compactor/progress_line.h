// The progress of one file of the command line, on standard error when it is
// a terminal and the work is long: a bar, the percentage and the rate,
// redrawn in place about five times a second and cleared at the end. Nothing
// at all in a pipe or a file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "programs/compactor/commands.h"

class ProgressLine {
 public:
  enum Mode { Off, OnATerminal };

  // Starts watching the work on `inputName` (its bytes as they are read);
  // the line first shows after a second.
  ProgressLine(Mode mode, const std::string& inputName, Coding coding);
  // Clears the line, if it was shown.
  ~ProgressLine();

  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

 private:
  // Shows the input's bytes done of `total` (-1: not known), the bytes read
  // divided by the `passes` over the input.
  void watch(std::string name, std::int64_t total, int passes);

  std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::thread watcher;
};
