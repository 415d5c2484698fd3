// Runs a program of the build as a child process, for the host's end-to-end
// tests: on pipes (optionally under a tracer, which makes the debug output
// show on standard error), or on a pseudo-terminal that the test types into.
// The child always runs in a session of its own; on pipes it has no
// controlling terminal, so a message box falls back to standard error.
//
// On Windows the child runs on pipes only (windows_program_run.h): there is
// neither a tracer nor a pseudo-terminal there.
#pragma once

#if !defined(_WIN32)
#include <sys/types.h>
#include <termios.h>
#endif
#include <chrono>
#include <string>
#include <vector>

namespace hosttest {

// BuiltProgram(name): build/bin/name, or $VX_BIN_DIR/name when that is set.
std::string ProgramPath(const std::string& name);

struct ChildResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int status = 0;   // as waitpid gives it; on Windows the exit code
};

// True when the child exited with `code` (on Windows: exit(-1) is 255
// there as here, only the low byte is compared).
bool ExitedWith(const ChildResult& run, int code);
// True when the child ended through abort().
bool Aborted(const ChildResult& run);

// Empty where a child can run under a tracer; else why not.
std::string TracingUnavailable();

// Feeds `input` to standard input (then closes it) and collects both outputs.
// With `traced`, the child runs under ptrace, as under a debugger.
ChildResult RunOnPipes(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, bool traced = false);

#if !defined(_WIN32)
// A child on a pseudo-terminal: its standard streams are the terminal.
class TerminalSession {
 public:
  // With `startRaw`, the terminal starts without line input and echo. The
  // child runs with TERM=xterm and without NO_COLOR, then with `environment`
  // applied: "NAME=value" sets a variable, a bare "NAME" removes it.
  TerminalSession(const std::string& program, const std::vector<std::string>& arguments,
                  bool startRaw = false, const std::vector<std::string>& environment = {});
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Types bytes at the terminal.
  void Type(const std::string& bytes);
  // Reads until the output so far contains `text`; false on time-out or when
  // the terminal closed first.
  bool WaitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Reads to the end and waits for the child; returns its waitpid status.
  int Finish(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Everything the child wrote to the terminal (echo included).
  const std::string& Output() const { return output_; }
  pid_t Pid() const { return pid_; }
  // The terminal's present mode (the child's side shares it).
  termios Mode() const;
  // True while the child has not ended.
  bool Running();

 private:
  bool ReadSome(int timeoutMs);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::string output_;
};
#endif

}  // namespace hosttest
