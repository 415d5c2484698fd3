/*
 * Runs the probe as a child behind two pipes and gathers its standard output in one string. Start
 * must come first, since it sets the process id and the pipe ends that the other methods use.
 * WaitUntilReady and Wait read the output while they wait, so the string grows only during those
 * calls.
 */
#include "probe_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "child_start.h"
#include "test_paths.h"

namespace window_test {

ProbeProcess::~ProbeProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (input_ >= 0) ::close(input_);
  if (outputFd_ >= 0) ::close(outputFd_);
}

bool ProbeProcess::Start(const std::string& mode) {
  std::string program = BuiltProgram("window_probe").string();
  int in[2], out[2];
  // Close-on-exec matters for in[1]: a copy of it inside the child would keep the child's own
  // input from ever reaching end of file.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return false;
  ChildStart start;
  start.argv = {"setsid", "-w", program};
  start.session = false;  // setsid -w makes the session and waits in it
  start.in = in[0];
  start.out = out[1];
  start.set = {"VX_PROBE_MODE=" + mode};
  pid_ = StartChild(start);
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  outputFd_ = out[0];
  return pid_ > 0;
}

void ProbeProcess::ReadAvailable(int timeoutMs) {
  pollfd ready{outputFd_, POLLIN, 0};
  if (::poll(&ready, 1, timeoutMs) <= 0) return;
  char buffer[512];
  ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
  if (n > 0) output_.append(buffer, static_cast<std::size_t>(n));
}

bool ProbeProcess::WaitUntilReady(double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The whole collected text is searched, so a "ready\n" split over two reads is still found.
  while (output_.find("ready\n") == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ReadAvailable(50);
  }
  return true;
}

void ProbeProcess::WriteInput(const std::string& text) {
  if (::write(input_, text.data(), text.size()) < 0) return;
}

int ProbeProcess::Wait(double seconds) {
  if (pid_ <= 0) return -1000;
  const auto limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  std::optional<int> status = WaitForChild(pid_, limit, [this] { ReadAvailable(20); });
  if (!status) return -1000;
  // The child has been reaped and its id may be reused, so the destructor must not signal it.
  pid_ = -1;
  return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1000;
}

}  // namespace window_test
