#include "probe_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "test_paths.h"

extern char** environ;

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
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  ::setenv("VX_PROBE_MODE", mode.c_str(), 1);
  const char* argv[] = {"setsid", "-w", program.c_str(), nullptr};
  int rc = posix_spawnp(&pid_, "setsid", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  outputFd_ = out[0];
  if (rc != 0) pid_ = -1;
  return rc == 0;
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
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (pid_ > 0) {
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
    ReadAvailable(20);
  }
  return -1000;
}

}  // namespace window_test
