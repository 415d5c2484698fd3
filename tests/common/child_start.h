// Starting a program as a child of a test on POSIX, the one fork and exec of
// the suites, and waiting for it with a time limit. The runners of the
// suites (on pipes, on FIFOs and files, in the background) differ only in
// what they connect to the child's standard streams and how they read them.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ChildStart {
  std::vector<std::string> argv;  // argv[0]: a path, or a name looked up on PATH
  int in = -1;                    // the child's standard input, output and error (-1: this process's)
  int out = -1;
  int err = -1;
  bool session = true;               // a session of its own: no controlling terminal
  std::string folder;                // its working folder ("": this one)
  std::vector<std::string> set;      // "NAME=value" settings on top of this process's environment
  std::vector<std::string> unset;    // names taken out of it
  long long fileSizeLimit = -1;      // its file size limit in bytes (-1: this process's)
  long long addressSpaceLimit = -1;  // its address space limit in bytes (-1: this process's)
  bool traced = false;               // it stops at its exec for this process to trace (PTRACE_TRACEME)
};

// Forks and executes `start`. In the child the signal mask is empty and
// SIGPIPE and SIGINT take their default action again (a test process may
// block or ignore them); descriptors other than the three it is given are
// those this process did not mark close-on-exec. The child's pid, or -1.
pid_t StartChild(const ChildStart& start);

// Waits for the child to end, calling `meanwhile` between looks (it may read
// the child's output or signal it, and paces the loop). The waitpid status,
// or nothing once `limit` passed first: the child still runs then.
std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds limit,
                                const std::function<void()>& meanwhile);
