// Runs of the compactor and FIFO partners on Linux: fork, exec, pipes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "child_start.h"
#include "compactor_run.h"
#include "kept_inputs.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace compactor_test {

namespace {

std::string CompactorPath() { return BuiltProgram("compactor").string(); }

// A run that outlives this is stuck at a prompt: it is killed and reported.
constexpr auto kRunTimeLimit = std::chrono::seconds(120);

}  // namespace

std::string FifosUnavailable() { return ""; }
std::string ReadFaultsUnavailable() { return ""; }
std::string ThreadFaultsUnavailable() { return ""; }
std::string FileSizeLimitsUnavailable() { return ""; }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
std::string AddressSpaceLimitsUnavailable() {
  return kSanitized ? "the sanitizers reserve terabytes of shadow memory" : "";
}
std::string MemoryFaultsUnavailable() {
  return kSanitized ? "the sanitizers' allocator ends the program instead of refusing memory" : "";
}

RunResult WorkFolder::run(const std::string& answers, const std::vector<std::string>& environment) const {
  // Only runs without added environment are passed on here, which leaves out those with injected
  // faults. The call precedes the launch, so the folder still holds the inputs as the test wrote
  // them.
  if (environment.empty()) sample_data::KeepCompactorRun(filesDir, answers);
  return launch({}, answers, environment, RunControl{});
}

// `ready` is handed on by its address. That holds because launch returns only after the child has
// ended and keeps no copy of the pointer.
RunResult WorkFolder::runInterrupted(const std::string& answers, int signalNumber,
                                     const std::function<bool()>& ready,
                                     const std::vector<std::string>& environment) const {
  return launch({}, answers, environment, {signalNumber, &ready});
}

RunResult WorkFolder::runWithFileSizeLimit(const std::string& answers, long long fileSizeLimit) const {
  RunControl control;
  control.fileSizeLimit = fileSizeLimit;
  return launch({}, answers, {}, control);
}

RunResult WorkFolder::runWithAddressSpaceLimit(const std::string& answers,
                                               const std::vector<std::string>& environment,
                                               long long bytes) const {
  RunControl control;
  control.addressSpaceLimit = bytes;
  return launch({}, answers, environment, control);
}

RunResult WorkFolder::command(const std::vector<std::string>& arguments, const std::string& input) const {
  return launch(arguments, input, {}, RunControl{});
}

// Every kind of run ends up here. The order matters: start the child, close this side's copies of
// its descriptors, send the answers, wait, and only then read the output files.
RunResult WorkFolder::launch(const std::vector<std::string>& arguments, const std::string& answers,
                             const std::vector<std::string>& environment, RunControl control) const {
  ChildStart start;
  // setsid gives the program a session of its own; with -w it waits for the program, should it
  // have to fork, and passes on its exit status.
  start.argv = {"setsid", "-w", CompactorPath()};
  start.argv.insert(start.argv.end(), arguments.begin(), arguments.end());
  const fs::path outFile = root / "stdout", errFile = root / "stderr";
  int answerPipe[2];
  // Close-on-exec keeps the write end out of started programs. A copy held by one of them would
  // keep the input open, and the compactor would never see its end.
  if (pipe2(answerPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Truncating drops the output of an earlier run in the same folder, so a result holds one run
  // only.
  const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0 || err < 0) throw std::runtime_error("cannot open the run's output files");
  // No controlling terminal (setsid), so a message box never waits on one.
  start.session = false;
  start.in = answerPipe[0];
  start.out = out;
  start.err = err;
  start.folder = filesDir.string();
  start.set = environment;
  start.fileSizeLimit = control.fileSizeLimit;
  start.addressSpaceLimit = control.addressSpaceLimit;
  const pid_t child = StartChild(start);
  // With the read end still open here, writing to a program that has ended would not fail, and
  // could block for good once the pipe is full.
  close(answerPipe[0]);
  close(out);
  close(err);
  if (child < 0) throw std::runtime_error("fork failed");

  // The program may end before it has read every answer; that is no error here.
  signal(SIGPIPE, SIG_IGN);
  // A write may take only part of the answers or be broken off by a signal, so the loop goes on
  // from what was taken.
  size_t written = 0;
  while (written < answers.size()) {
    ssize_t n = ::write(answerPipe[1], answers.data() + written, answers.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  // An interrupted run's input stays open: its end would end the run first.
  const bool interrupting = control.ready != nullptr;
  // This close is the end of input for a plain run; without it a program still reading would wait
  // until the time limit.
  if (!interrupting) close(answerPipe[1]);

  std::optional<int> ended = WaitForChild(child, kRunTimeLimit, [&] {
    if (control.ready != nullptr && (*control.ready)()) {
      // kill with signal 0 delivers nothing, so the same call serves the runs that only want their
      // input ended.
      kill(child, control.signal);
      // Clearing the pointer lets the signal go out once only, and tells the check after the wait
      // that the moment was reached.
      control.ready = nullptr;
      // Without a signal the run goes on to its end, the end of its input.
      if (control.signal == 0) close(answerPipe[1]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  int waitStatus = 0;
  if (!ended) {
    // The killed child is still waited for, so no zombie stays behind, and its status becomes 128
    // + 9 = 137.
    kill(child, SIGKILL);
    waitpid(child, &waitStatus, 0);
    ADD_FAILURE() << "compactor did not end within the time limit";
  } else {
    waitStatus = *ended;
    if (control.ready != nullptr) ADD_FAILURE() << "compactor ended before it was to be interrupted";
  }

  // Tests the saved flag, as control.ready is null by now if the signal was sent. For signal 0 the
  // close belongs to the callback; a second one could hit a descriptor that has since reused the
  // number.
  if (interrupting && control.signal != 0) close(answerPipe[1]);

  RunResult result;
  result.out = ReadWholeFile(outFile);
  result.err = ReadWholeFile(errFile);
  result.status = WIFEXITED(waitStatus)     ? WEXITSTATUS(waitStatus)
                  : WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus)
                                            : -1;
  return result;
}

namespace {

// The environment that preloads `injector` with its `settings`. The
// sanitizers' run-times would refuse to start after a library that comes
// before them; the injectors only forward to the C library.
std::vector<std::string> Preloading(const char* injector, std::vector<std::string> settings) {
  settings.insert(settings.begin(),
                  {std::string("LD_PRELOAD=") + injector, "ASAN_OPTIONS=verify_asan_link_order=0"});
  return settings;
}

}  // namespace

std::vector<std::string> ReadFaults(const WorkFolder& work, const std::vector<std::string>& names,
                                    long long failAfter, long long resizeTo) {
  // The paths are joined with ":" between them and none in front: names a and b give
  // "<folder>/a:<folder>/b".
  std::string files;
  for (const std::string& name : names)
    files.append(files.empty() ? "" : ":").append(work.path(name).string());
  return Preloading(VX_READ_FAULT_SHIM,
                    {"VX_READ_FAULT_FILES=" + files, "VX_READ_FAULT_AFTER=" + std::to_string(failAfter),
                     "VX_READ_FAULT_RESIZE=" + std::to_string(resizeTo)});
}

std::vector<std::string> ThreadStartFaults(int starts) {
  return Preloading(VX_THREAD_FAULT_SHIM, {"VX_THREAD_STARTS=" + std::to_string(starts)});
}

std::vector<std::string> MemoryFaults(long long failFrom) {
  return Preloading(VX_MEMORY_FAULT_SHIM, {"VX_MEMORY_FAIL_FROM=" + std::to_string(failFrom)});
}

// The FIFO is made before the fork, so it exists once the constructor returns. The child never
// returns from here: it leaves through _exit, so it runs none of the test's destructors, which
// would remove the shared folder.
FifoWriter::FifoWriter(const WorkFolder& work, const std::string& name, const std::string& bytes,
                       const std::string& beforeWriting, bool keepOpen) {
  const fs::path fifo = work.path(name);
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  const fs::path awaited = beforeWriting.empty() ? fs::path() : work.path(beforeWriting);
  child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child != 0) return;
  // launch ignores SIGPIPE in the test process and a fork inherits that; the default is restored
  // so that a reader's departure ends this child.
  signal(SIGPIPE, SIG_DFL);
  // Blocks until some process opens the FIFO for reading.
  int fd = open(fifo.c_str(), O_WRONLY);
  if (fd < 0) _exit(1);
  if (!awaited.empty()) {
    while (!fs::exists(awaited)) usleep(1000);
    std::error_code ignored;
    // What goes is the folder holding the awaited file: "tmp/x" removes tmp, but a plain name
    // would remove the run's whole folder.
    fs::remove_all(awaited.parent_path(), ignored);
  }
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) _exit(1);
    written += static_cast<size_t>(n);
  }
  // The descriptor stays open while the child pauses, so the reader gets all the bytes but no end
  // of input until end() kills the child.
  if (keepOpen) {
    // Written: a file beside the FIFO says so.
    int marker = open((fifo.string() + ".written").c_str(), O_WRONLY | O_CREAT, 0644);
    if (marker >= 0) close(marker);
  }
  while (keepOpen) pause();
  _exit(0);
}

FifoWriter::~FifoWriter() { end(); }

// Setting child to -1 makes a later call, such as the destructor's, do nothing; otherwise it could
// signal a process that was given the same id.
void FifoWriter::end() {
  if (child <= 0) return;
  kill(static_cast<pid_t>(child), SIGKILL);
  waitpid(static_cast<pid_t>(child), nullptr, 0);
  child = -1;
}

// Only a reference to the folder is kept, so the WorkFolder must outlive the reader.
FifoReader::FifoReader(const WorkFolder& folder, const std::string& name, const std::string& copyName)
    : work(folder), copy(copyName) {
  const fs::path fifo = work.path(name);
  const fs::path target = work.path(copy);
  if (mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child != 0) return;
  int in = open(fifo.c_str(), O_RDONLY);
  int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) _exit(1);
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 bytes means that every writer has closed the FIFO, which is the normal end.
    if (n <= 0) _exit(n == 0 ? 0 : 1);
    if (::write(out, buffer, static_cast<size_t>(n)) != n) _exit(1);
  }
}

// Reached with a live child when received() was not called; the kill also frees one still waiting
// for a writer to open the FIFO.
FifoReader::~FifoReader() {
  if (child <= 0) return;
  kill(static_cast<pid_t>(child), SIGKILL);
  waitpid(static_cast<pid_t>(child), nullptr, 0);
}

// Waiting for the child first makes sure the copy is complete. A second call skips the wait and
// reads the same file again.
std::string FifoReader::received() {
  if (child > 0) {
    waitpid(static_cast<pid_t>(child), nullptr, 0);
    child = -1;
  }
  return work.read(copy);
}

}  // namespace compactor_test
