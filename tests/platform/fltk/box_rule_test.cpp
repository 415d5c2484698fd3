// Whether a fatal error's box is shown, from outside: the window probe gives
// up with its standard streams on a terminal, pipes, files or the null
// device, with and without a display. A box waits only where someone can
// answer it; elsewhere the message stands on standard error alone and the
// program ends at once. A signal ends the program with its box open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "test_paths.h"
#include "xvfb_server.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using window_test::RunShell;
using window_test::WaitForWindow;

enum class Streams { Terminal, Pipes, Files, NullDevice };

const char* NameOf(Streams streams) {
  switch (streams) {
    case Streams::Terminal: return "terminal";
    case Streams::Pipes: return "pipes";
    case Streams::Files: return "files";
    case Streams::NullDevice: return "null device";
  }
  return "";
}

// The window probe in mode "fatal" in a session of its own. On a terminal
// (a pseudo-terminal, its controlling terminal) all three streams are that
// terminal. On pipes or files it still has a controlling terminal that no
// stream leads to, where a box could wait unseen. On the null device it has
// no terminal at all, as when a desktop menu starts a program.
class FatalProbe {
 public:
  FatalProbe(Streams streams, bool withDisplay) : streams_(streams) {
    filePath_ = "box_rule_" + std::to_string(::getpid()) + ".txt";
    std::string program = BuiltProgram("window_probe").string();
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      if (std::strncmp(*entry, "DISPLAY=", 8) == 0 && !withDisplay) continue;
      if (std::strncmp(*entry, "VX_PROBE_MODE=", 14) == 0) continue;
      environment.emplace_back(*entry);
    }
    environment.emplace_back("VX_PROBE_MODE=fatal");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};

    std::string terminalName;
    if (streams != Streams::NullDevice) {
      master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
      if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
      terminalName = ::ptsname(master_);
    }
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (streams == Streams::Pipes && (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)) return;
    if (streams == Streams::Files) std::ofstream(filePath_).flush();

    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls from here to exec.
      ::setsid();
      int terminal = -1;
      if (!terminalName.empty()) terminal = ::open(terminalName.c_str(), O_RDWR);  // the controlling one
      int inFd = -1, outFd = -1;
      switch (streams) {
        case Streams::Terminal: inFd = outFd = terminal; break;
        case Streams::Pipes:
          inFd = in[0];
          outFd = out[1];
          break;
        case Streams::Files:
          inFd = ::open(filePath_.c_str(), O_RDONLY);
          outFd = ::open(filePath_.c_str(), O_WRONLY | O_APPEND);
          break;
        case Streams::NullDevice:
          inFd = ::open("/dev/null", O_RDONLY);
          outFd = ::open("/dev/null", O_WRONLY);
          break;
      }
      ::dup2(inFd, 0);
      ::dup2(outFd, 1);
      ::dup2(outFd, 2);
      ::execve(argv[0], argv, envp.data());
      ::_exit(127);
    }
    if (streams == Streams::Pipes) {
      ::close(in[0]);
      ::close(out[1]);
      input_ = in[1];
      output_ = out[0];
    }
  }

  ~FatalProbe() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (output_ >= 0) ::close(output_);
    if (input_ >= 0) ::close(input_);
    std::remove(filePath_.c_str());
  }

  bool Started() const { return pid_ > 0; }

  // The waitpid status once the probe has ended, or -1 when it still runs
  // after `limit`. Meanwhile what it writes is collected.
  int Wait(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      Collect(10);
      if (!reaped_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
      if (reaped_) {
        Collect(0);
        return status_;
      }
      if (std::chrono::steady_clock::now() > deadline) return -1;
    }
  }

  // Everything written to its standard output and error (on the terminal
  // also what its box wrote there).
  std::string Said() {
    Collect(0);
    if (streams_ == Streams::Files) {
      std::ifstream file(filePath_);
      return std::string(std::istreambuf_iterator<char>(file), {});
    }
    return said_;
  }

  void Type(const std::string& bytes) {
    if (master_ >= 0 && ::write(master_, bytes.data(), bytes.size()) < 0) return;
  }
  void Signal(int signal) { ::kill(pid_, signal); }

 private:
  void Collect(int timeoutMs) {
    for (int fd : {master_, output_}) {
      if (fd < 0) continue;
      pollfd ready{fd, POLLIN, 0};
      while (::poll(&ready, 1, timeoutMs) > 0 && (ready.revents & POLLIN)) {
        char buffer[512];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        said_.append(buffer, static_cast<std::size_t>(n));
        timeoutMs = 0;
      }
    }
  }

  Streams streams_;
  pid_t pid_ = -1;
  int master_ = -1;
  int output_ = -1;
  int input_ = -1;  // kept open: the probe's input neither ends nor holds anything
  bool reaped_ = false;
  int status_ = 0;
  std::string said_;
  std::string filePath_;
};

bool ExitedWith(int status, int code) {
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

class BoxRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window_test::HaveTools({"xdotool"}) || !window_test::SharedXvfb())
      GTEST_SKIP() << "Xvfb or xdotool missing";
  }
};

// The window's box is closed with Return, the terminal's with Enter typed there.
void AnswerTheBox(FatalProbe& probe, bool withDisplay, unsigned long box) {
  if (withDisplay)
    RunShell("xdotool mousemove --window " + std::to_string(box) + " 20 20 key Return");
  else
    probe.Type("\n");
}

TEST_F(BoxRuleTest, BoxWaitsOnlyWhereSomeoneCanAnswerIt) {
  struct Case {
    Streams streams;
    bool withDisplay;
    bool boxWaits;
  };
  const Case cases[] = {
      {Streams::Terminal, true, true},   {Streams::Terminal, false, true},    {Streams::Pipes, true, false},
      {Streams::Pipes, false, false},    {Streams::Files, true, false},       {Streams::Files, false, false},
      {Streams::NullDevice, true, true}, {Streams::NullDevice, false, false},
  };
  const std::string kTerminalBox = "=== [error] Error! ===";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.streams)) + (c.withDisplay ? ", display" : ", no display"));
    FatalProbe probe(c.streams, c.withDisplay);
    ASSERT_TRUE(probe.Started());
    if (!c.boxWaits) {
      int status = probe.Wait(20s);
      EXPECT_TRUE(ExitedWith(status, 255)) << "the program waited for a box nobody sees: " << status;
      if (c.streams != Streams::NullDevice) {
        // The message on standard error alone, once, and no box's text (a
        // sanitizer's leak summary may follow it in those builds).
        const std::string said = probe.Said();
        EXPECT_EQ(said.rfind("ready\nError: probe gives up\n", 0), 0u) << said;
        EXPECT_EQ(said.find("Error!"), std::string::npos) << said;
        EXPECT_EQ(said.find("gives up", said.find("gives up") + 1), std::string::npos) << said;
      }
      continue;
    }
    unsigned long box = 0;
    if (c.withDisplay) {
      box = WaitForWindow("^Error!$", 20);
      ASSERT_NE(box, 0u) << "no box: " << probe.Said();
    } else {
      auto deadline = std::chrono::steady_clock::now() + 20s;
      while (probe.Said().find(kTerminalBox) == std::string::npos &&
             std::chrono::steady_clock::now() < deadline)
        probe.Wait(50ms);
      ASSERT_NE(probe.Said().find(kTerminalBox), std::string::npos) << probe.Said();
    }
    EXPECT_EQ(probe.Wait(300ms), -1) << "the box waits for the person";
    AnswerTheBox(probe, c.withDisplay, box);
    EXPECT_TRUE(ExitedWith(probe.Wait(20s), 255));
  }
}

TEST_F(BoxRuleTest, SignalEndsTheProgramWhileItsBoxIsOpen) {
  struct Case {
    Streams streams;
    bool withDisplay;
    int signal;
  };
  const Case cases[] = {
      {Streams::NullDevice, true, SIGTERM},
      {Streams::Terminal, true, SIGINT},
      {Streams::Terminal, false, SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.streams)) + (c.withDisplay ? ", display, " : ", no display, ") +
                 strsignal(c.signal));
    FatalProbe probe(c.streams, c.withDisplay);
    ASSERT_TRUE(probe.Started());
    if (c.withDisplay) {
      ASSERT_NE(WaitForWindow("^Error!$", 20), 0u) << probe.Said();
    } else {
      auto deadline = std::chrono::steady_clock::now() + 20s;
      while (probe.Said().find("[ OK: press Enter ]") == std::string::npos &&
             std::chrono::steady_clock::now() < deadline)
        probe.Wait(50ms);
    }
    ASSERT_EQ(probe.Wait(100ms), -1) << "the box should be open";
    probe.Signal(c.signal);
    int status = probe.Wait(20s);
    EXPECT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
        << "still running, or ended otherwise: " << status;
  }
}

}  // namespace
