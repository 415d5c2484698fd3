// The command line on pipes that stay open: what it writes reaches the pipe
// as it is made, so a reader gets the whole output while the input pipe has
// not ended yet. A program that first took its input to the end, or held its
// output back to the end, would wait here for ever (the test's deadline).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "compactor_run.h"
#include "test_paths.h"

using namespace compactor_test;

namespace {

constexpr auto kDeadline = std::chrono::seconds(30);

// A compactor with both standard streams on pipes, in `folder`.
class PipedCompactor {
 public:
  PipedCompactor(const WorkFolder& folder, const std::vector<std::string>& arguments) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    const std::string program = BuiltProgram("compactor").string();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
      signal(SIGPIPE, SIG_DFL);
      if (chdir(folder.files().c_str()) != 0) _exit(127);
      dup2(in[0], 0);
      dup2(out[1], 1);
      for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input = in[1];
    output = out[0];
    // Neither side may block the other: a write takes what the pipe has room
    // for, a read what has come.
    fcntl(input, F_SETFL, O_NONBLOCK);
    fcntl(output, F_SETFL, O_NONBLOCK);
  }

  ~PipedCompactor() {
    if (input >= 0) close(input);
    close(output);
    if (dialogue >= 0) close(dialogue);
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
  }

  // The menu's way: `answers` go to the standard input, which then ends,
  // and the bytes go to and come from the FIFOs `to` and `from` in the
  // folder, which the answers name. The test holds both ends of `to`, so
  // that it stays open; `from` is read without waiting for its writer (poll
  // tells nothing of it before the program opens it).
  void answerAndUseFifos(const WorkFolder& folder, const std::string& answers, const std::string& to,
                         const std::string& from) {
    if (write(input, answers.data(), answers.size()) != static_cast<ssize_t>(answers.size()))
      throw std::runtime_error("answers not written");
    close(input);
    dialogue = output;
    input = open(folder.path(to).c_str(), O_RDWR | O_NONBLOCK);
    output = open(folder.path(from).c_str(), O_RDONLY | O_NONBLOCK);
    if (input < 0 || output < 0) throw std::runtime_error("FIFOs not opened");
  }

  PipedCompactor(const PipedCompactor&) = delete;
  PipedCompactor& operator=(const PipedCompactor&) = delete;

  // Writes all of `bytes` to the program's input, keeping the pipe open, and
  // reads its output meanwhile; true once `wanted` bytes have come.
  bool feedUntilOutput(const std::string& bytes, size_t wanted, std::string& received) {
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    size_t written = 0;
    while (received.size() < wanted && std::chrono::steady_clock::now() < until) {
      pollfd watched[2] = {{output, POLLIN, 0}, {written < bytes.size() ? input : -1, POLLOUT, 0}};
      if (poll(watched, 2, 100) < 0 && errno != EINTR) return false;
      if (watched[1].revents & POLLOUT) {
        ssize_t n = write(input, bytes.data() + written, std::min<size_t>(bytes.size() - written, 65536));
        if (n > 0) written += static_cast<size_t>(n);
      }
      if (watched[0].revents & (POLLIN | POLLHUP)) {
        char block[65536];
        ssize_t n = read(output, block, sizeof block);
        if (n > 0) received.append(block, static_cast<size_t>(n));
        if (n == 0) break;
      }
    }
    return received.size() >= wanted;
  }

  // Ends the input, reads what else comes, and waits for the program: its
  // exit status, or -1 when it did not end by the deadline (it is killed).
  int finish(std::string& received) {
    close(input);
    input = -1;
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (std::chrono::steady_clock::now() < until) {
      pollfd watched{output, POLLIN, 0};
      if (poll(&watched, 1, 100) < 0 && errno != EINTR) break;
      char block[65536];
      ssize_t n = read(output, block, sizeof block);
      if (n > 0) received.append(block, static_cast<size_t>(n));
      if (n == 0) break;
    }
    int status = 0;
    while (waitpid(child, &status, WNOHANG) != child) {
      if (std::chrono::steady_clock::now() >= until) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
      }
      usleep(10000);
    }
    child = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t child = -1;
  int input = -1;
  int output = -1;
  int dialogue = -1;  // the menu's standard output, once the FIFOs carry the bytes
};

// Text of many lines, a few MB: more than any pipe holds.
std::string ManyLines() {
  std::string text;
  for (long long i = 0; text.size() < 4000000; ++i)
    text += "line " + std::to_string(i * 7919 % 100003) + "\n";
  return text;
}

}  // namespace

TEST(Streaming, DecompressionOfAnOpenPipeGivesItsWholeOutputBeforeThePipeEnds) {
  WorkFolder work;
  const std::string text = ManyLines();
  work.write("text", text);
  ASSERT_EQ(work.command({"text"}).status, 0);

  PipedCompactor compactor(work, {"-dc"});
  std::string received;
  EXPECT_TRUE(compactor.feedUntilOutput(work.read("text.huf"), text.size(), received))
      << received.size() << " of " << text.size() << " bytes came while the input pipe was open";
  EXPECT_EQ(compactor.finish(received), 0);
  EXPECT_EQ(received, text);
}

TEST(Streaming, MenuDecompressionFromAnOpenFifoGivesItsWholeOutputBeforeTheFifoEnds) {
  WorkFolder work;
  const std::string text = ManyLines();
  work.write("text", text);
  ASSERT_EQ(work.command({"text"}).status, 0);
  for (const char* fifo : {"in", "out"}) ASSERT_EQ(mkfifo(work.path(fifo).c_str(), 0600), 0);

  PipedCompactor compactor(work, {});
  compactor.answerAndUseFifos(work, "d\nin\nout\nq\n", "in", "out");
  std::string received;
  EXPECT_TRUE(compactor.feedUntilOutput(work.read("text.huf"), text.size(), received))
      << received.size() << " of " << text.size() << " bytes came while the input FIFO was open";
  EXPECT_EQ(compactor.finish(received), 0);
  EXPECT_EQ(received, text);
}
