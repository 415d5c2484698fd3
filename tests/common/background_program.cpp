#include "background_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "test_files.h"
#include "test_paths.h"

extern char** environ;

BackgroundProgram::~BackgroundProgram() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool BackgroundProgram::Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const std::filesystem::path& folder, const std::vector<std::string>& unset) {
  folder_ = folder;
  const std::string path = program.string();
  std::vector<std::string> words{path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string setting = *entry;
    bool kept = true;
    for (const std::string& name : unset) kept = kept && setting.rfind(name + "=", 0) != 0;
    if (kept) environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  const std::string out = (folder / "stdout.txt").string(), err = (folder / "stderr.txt").string();
  pid_ = ::fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // Only calls that are safe after a fork in a threaded process.
    ::setsid();
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || outFd < 0 || errFd < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    // Signals this test process blocks or ignores are the program's own again.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGINT, SIG_DFL);
    ::execve(path.c_str(), argv.data(), environment.data());
    ::_exit(127);
  }
  return true;
}

void BackgroundProgram::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

bool BackgroundProgram::WaitForEnd(double seconds) {
  if (pid_ <= 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      endStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string BackgroundProgram::Output() const { return ReadFile(folder_ / "stdout.txt"); }
std::string BackgroundProgram::Errors() const { return ReadFile(folder_ / "stderr.txt"); }

std::string PlainVxdrawPicture(const std::filesystem::path& folder, const std::string& script) {
  std::filesystem::create_directories(folder);
  WriteFile(folder / "script.vxdraw", script);
  std::filesystem::remove(folder / "plain.png");
  BackgroundProgram plain;
  EXPECT_TRUE(plain.Start(BuiltProgram("vxdraw"), {"-o", "plain.png", "script.vxdraw"}, folder, {"DISPLAY"}));
  EXPECT_TRUE(plain.WaitForEnd(60));
  EXPECT_EQ(plain.EndStatus(), 0) << plain.Errors();
  return ReadFile(folder / "plain.png");
}
