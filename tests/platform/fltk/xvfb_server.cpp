#include "xvfb_server.h"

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
    // Not a child of this process (the start script's): gone once it no
    // longer answers, within a few seconds.
    for (int i = 0; i < 100 && ::kill(pid_, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool XvfbServer::Start(int width, int height) {
  if (!HaveTools({"Xvfb"})) return false;
  // The project's one way to start a private server: starts one at a time,
  // each on a display number it picks itself ("NUMBER PID").
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const CommandResult started = RunShell(std::string("'") + VX_XVFB_START + "' " + screen);
  long number = -1, pid = -1;
  if (started.status != 0 || std::sscanf(started.output.c_str(), "%ld %ld", &number, &pid) != 2) return false;
  pid_ = static_cast<pid_t>(pid);
  display_ = ":" + std::to_string(number);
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
