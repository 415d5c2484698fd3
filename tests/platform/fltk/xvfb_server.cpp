#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace window_test {

XvfbServer::~XvfbServer() {
  if (pid_ > 0 && startedBy_ == ::getpid()) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool XvfbServer::Start(int width, int height) {
  if (!HaveTools({"Xvfb"})) return false;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  // Xvfb writes the display number it chose to -displayfd; the pipe's write
  // end is dup'ed to 3 in the child without the close-on-exec flag.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen",  "0",
                        screen.c_str(), "-nolisten",  "tcp", "-noreset", nullptr};
  int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    pid_ = -1;
    ::close(fds[0]);
    return false;
  }
  std::string number;
  pollfd waitFor{fds[0], POLLIN, 0};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (::poll(&waitFor, 1, 100) <= 0) continue;
    char c;
    ssize_t n = ::read(fds[0], &c, 1);
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  if (number.empty()) return false;
  display_ = ":" + number;
  startedBy_ = ::getpid();
  ::setenv("DISPLAY", display_.c_str(), 1);
  return true;
}

XvfbServer* SharedXvfb() {
  static XvfbServer* server = [] {
    auto* started = new XvfbServer;
    // For watching a test run: an X server of one's own, left running.
    if (const char* given = std::getenv("VX_TEST_DISPLAY")) {
      started->display_ = given;
      ::setenv("DISPLAY", given, 1);
      return started;
    }
    if (!started->Start()) {
      delete started;
      return static_cast<XvfbServer*>(nullptr);
    }
    // The server must outlive this process's X connection, which goes only
    // with the process.
    KillWhenThisProcessEnds(started->pid_, "Xvfb");
    return started;
  }();
  return server;
}

void KillWhenThisProcessEnds(pid_t pid, const std::string& program) {
  // The name check keeps a number that was given to another process since.
  std::string id = std::to_string(pid);
  std::string watch = "while kill -0 " + std::to_string(::getpid()) +
                      " 2>/dev/null; do sleep 0.2; done; [ \"$(cat /proc/" + id + "/comm 2>/dev/null)\" = '" +
                      program + "' ] && kill " + id;
  const char* argv[] = {"sh", "-c", watch.c_str(), nullptr};
  pid_t watcher;
  posix_spawnp(&watcher, "sh", nullptr, nullptr, const_cast<char* const*>(argv), environ);
}

CommandResult RunShell(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool HaveTools(std::initializer_list<const char*> programs) {
  for (const char* program : programs) {
    if (RunShell(std::string("command -v ") + program + " >/dev/null 2>&1").status != 0) return false;
  }
  return true;
}

unsigned long WaitForWindow(const std::string& namePattern, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    CommandResult found = RunShell("xdotool search --onlyvisible --name '" + namePattern + "' 2>/dev/null");
    if (found.status == 0 && !found.output.empty()) return std::strtoul(found.output.c_str(), nullptr, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

}  // namespace window_test
