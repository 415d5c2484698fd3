// A private X server for the window tests: Xvfb on a display number it picks
// itself, killed when the object goes. Start() sets $DISPLAY for this process
// and for the tools the tests run (xdotool, xwininfo, import, xclip).
#pragma once

#include <sys/types.h>
#include <string>

namespace window_test {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // False when Xvfb is missing or does not come up; the caller skips then.
  bool Start(int width = 1280, int height = 1024);
  const std::string& Display() const { return display_; }
  pid_t Pid() const { return pid_; }

 private:
  friend XvfbServer* SharedXvfb();
  pid_t pid_ = -1;
  pid_t startedBy_ = -1;  // a forked child (a death test) leaves the server alone
  std::string display_;
};

// The one server of this test process, started on first use (FLTK keeps
// the display it opened for the life of the process). Null when Xvfb is
// missing or does not come up. The server ends after the process. With
// $VX_TEST_DISPLAY set, that display is used instead and left running.
XvfbServer* SharedXvfb();

// Kills `pid` (a server this process started, running `program`) once this
// process has ended, however it ended, unless it is gone by then.
void KillWhenThisProcessEnds(pid_t pid, const std::string& program);

// The whole standard output of a shell command, and its exit status.
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult RunShell(const std::string& command);

// True when every program named (on $PATH) exists.
bool HaveTools(std::initializer_list<const char*> programs);

// The id of the first window whose name matches the regular expression,
// waiting up to `seconds`; 0 when none appeared.
unsigned long WaitForWindow(const std::string& namePattern, double seconds = 10);

}  // namespace window_test
