// The window probe program run as a person would start it: its own
// session (no controlling terminal), standard input from a pipe.
#pragma once

#include <sys/types.h>
#include <string>

namespace window_test {

class ProbeProcess {
 public:
  ~ProbeProcess();
  // Starts build/bin/window_probe (see test_paths.h) with VX_PROBE_MODE=mode.
  bool Start(const std::string& mode);
  // Waits until the probe printed "ready" (false when it ended first or
  // `seconds` passed).
  bool WaitUntilReady(double seconds = 10);
  void WriteInput(const std::string& text);
  // The exit status, or -1000 when it did not end within `seconds` (it
  // keeps running; the destructor kills it). A status of -1 from the
  // program reads as 255.
  int Wait(double seconds = 10);
  const std::string& Output() const { return output_; }

 private:
  void ReadAvailable(int timeoutMs);
  pid_t pid_ = -1;
  int input_ = -1;
  int outputFd_ = -1;
  std::string output_;
};

}  // namespace window_test
