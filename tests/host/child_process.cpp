/*
 * Runs programs as child processes and collects what they write and how they end. RunOnPipes does
 * a whole run in one call: a poll loop feeds the input, gathers both outputs and, for a traced
 * child, resumes its stops in between. TerminalSession keeps a child on a pseudo-terminal, where
 * typing, waiting for text and finishing work on one growing output buffer, and a flag records
 * that the child has been reaped so that it is not waited for again. Results hold the raw wait
 * status, which the small predicates decode.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include "child_start.h"
#include "test_paths.h"

namespace hosttest {
namespace {

// The pointers lead into the caller's strings, so these must outlive the vector and stay
// unchanged. The null at the end is what execv needs to find the end of the list.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A traced child cannot run LeakSanitizer (it needs ptrace itself).
std::string SanitizerOptionsForTracing() {
  // The setting goes after those already present, so that it wins over an earlier detect_leaks:
  // "a=1" becomes "a=1:detect_leaks=0".
  std::string options = "detect_leaks=0";
  if (const char* present = std::getenv("ASAN_OPTIONS")) options = std::string(present) + ":" + options;
  return "ASAN_OPTIONS=" + options;
}

// One look at a traced child without waiting: a stop is resumed, passing on
// the signal that caused it (the exec's SIGTRAP excepted). True once it ended.
bool ResumeTraced(pid_t pid, bool& execSeen, int& status, bool wait) {
  for (;;) {
    pid_t got = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (got < 0 && errno == EINTR) continue;
    // Zero means no news yet. An error, such as no child left to wait for, counts as ended so that
    // the callers' loops stop.
    if (got <= 0) return got < 0;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return true;
    if (WIFSTOPPED(status)) {
      int signal = WSTOPSIG(status);
      // Only the first SIGTRAP is swallowed, since signal 0 resumes without delivering one. Any
      // later signal is passed on, so an abort still kills the child as it would untraced.
      if (signal == SIGTRAP && !execSeen) {
        execSeen = true;
        signal = 0;
      }
      ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
    }
    if (!wait) return false;
  }
}

}  // namespace

std::string ProgramPath(const std::string& name) { return BuiltProgram(name).string(); }

bool ExitedWith(const ChildResult& run, int code) {
  return WIFEXITED(run.status) && WEXITSTATUS(run.status) == code;
}

bool Aborted(const ChildResult& run) { return WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGABRT; }

std::string TracingUnavailable() { return ""; }

ChildResult RunOnPipes(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, bool traced) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps the parent's pipe ends out of the child. A child holding the write end of
  // its own input would never see that input end.
  if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  ChildStart start;
  start.argv = {program};
  start.argv.insert(start.argv.end(), arguments.begin(), arguments.end());
  start.in = in[0];
  start.out = out[1];
  start.err = err[1];
  start.traced = traced;
  if (traced) start.set = {SanitizerOptionsForTracing()};
  pid_t pid = StartChild(start);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) throw std::runtime_error("fork failed");
  // Writing to a closed pipe then fails with an error, which the loop below handles by closing its
  // end, instead of killing the test program. The setting stays in force after the call.
  std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading early

  ChildResult result;
  size_t written = 0;
  int writeFd = in[1];
  // Closing at once gives the child an immediate end of input. The -1 makes poll skip this entry,
  // as it does for outputs already closed.
  if (input.empty()) {
    ::close(writeFd);
    writeFd = -1;
  }
  int openReads = 2;
  bool execSeen = false;
  bool ended = false;
  // A child that hangs fails its test, not the suite.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((openReads > 0 || writeFd >= 0) && std::chrono::steady_clock::now() < giveUp) {
    if (traced && !ended) ended = ResumeTraced(pid, execSeen, result.status, false);
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {writeFd, POLLOUT, 0}};
    // A traced child stands still at every signal until the loop resumes it, hence the short 10 ms
    // wait; otherwise waking once a second is enough to notice the deadline.
    if (::poll(fds, 3, traced ? 10 : 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      } else {
        ::close(fds[i].fd);
        (i == 0 ? out[0] : err[0]) = -1;
        --openReads;
      }
    }
    if (writeFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = ::write(writeFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == input.size()) {
        ::close(writeFd);
        writeFd = -1;
      }
    }
  }
  // An end still open here means the deadline has passed.
  if (openReads > 0 || writeFd >= 0) ::kill(pid, SIGKILL);
  if (out[0] >= 0) ::close(out[0]);
  if (err[0] >= 0) ::close(err[0]);
  if (writeFd >= 0) ::close(writeFd);
  if (traced) {
    while (!ended) ended = ResumeTraced(pid, execSeen, result.status, true);
  } else {
    while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
    }
  }
  return result;
}

TerminalSession::TerminalSession(const std::string& program, const std::vector<std::string>& arguments,
                                 bool startRaw, const std::vector<std::string>& environment) {
  std::vector<char*> argv = ArgumentVector(program, arguments);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  // Only the child enters this block. If execv fails, _exit ends it with 127 without running the
  // exit handlers copied from the parent.
  if (pid_ == 0) {
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT ends the child without a core file
    if (startRaw) {
      termios mode{};
      ::tcgetattr(0, &mode);
      ::cfmakeraw(&mode);
      ::tcsetattr(0, TCSANOW, &mode);
    }
    ::setenv("TERM", "xterm", 1);
    ::unsetenv("NO_COLOR");
    // "NAME=value" sets and a bare "NAME" removes. Only the first equals sign splits, so "A=b=c"
    // sets A to "b=c". Coming after TERM and NO_COLOR, these entries can override both.
    for (const std::string& setting : environment) {
      size_t equals = setting.find('=');
      if (equals == std::string::npos) {
        ::unsetenv(setting.c_str());
      } else {
        ::setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
      }
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
}

TerminalSession::~TerminalSession() {
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) ::close(master_);
}

termios TerminalSession::Mode() const {
  termios mode{};
  ::tcgetattr(master_, &mode);
  return mode;
}

void TerminalSession::Type(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// False can mean a timeout or a closed terminal, so callers ask Running to tell them apart.
bool TerminalSession::ReadSome(int timeoutMs) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO: the child's side is closed
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

bool TerminalSession::WaitFor(const std::string& text, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  // The search covers all output since the start, so text printed before the call matches at once.
  while (output_.find(text) == std::string::npos) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (!ReadSome(static_cast<int>(left.count())) && !Running()) {
      // A child that has ended may have left output in the terminal; it is drained before the last
      // search.
      while (ReadSome(0)) {
      }
      return output_.find(text) != std::string::npos;
    }
  }
  return true;
}

// Asking also reaps: when the child has ended, its status is stored here and its process id must
// not be used again.
bool TerminalSession::Running() {
  if (reaped_) return false;
  pid_t done = ::waitpid(pid_, &status_, WNOHANG);
  if (done == pid_) reaped_ = true;
  return !reaped_;
}

int TerminalSession::Finish(std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    bool gotSome = ReadSome(20);
    if (!gotSome && !Running()) break;
  }
  while (ReadSome(0)) {
  }
  if (!reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
    reaped_ = true;
    // -1 marks a child killed at the limit. Otherwise the result is the raw wait status, not the
    // exit code: exit code 3 comes back as 768.
    return -1;
  }
  return status_;
}

}  // namespace hosttest
