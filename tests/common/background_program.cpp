/*
 * Runs one program through StartChild and keeps its pid for as long as it has not been reaped.
 * Start connects the streams, WaitForEnd polls and records the end status, and the destructor
 * kills and reaps what is left. Output and Errors read the files in the start folder, so they also
 * work while the program runs.
 */
#include "background_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "child_start.h"
#include "test_files.h"
#include "test_paths.h"

BackgroundProgram::~BackgroundProgram() {
  // The guard matters: kill with a pid of -1 would signal every process this one may signal.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool BackgroundProgram::Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                              const std::filesystem::path& folder, const std::vector<std::string>& unset) {
  folder_ = folder;
  ChildStart start;
  start.argv = {program.string()};
  start.argv.insert(start.argv.end(), arguments.begin(), arguments.end());
  start.folder = folder.string();
  start.unset = unset;
  // Close-on-exec keeps these descriptors themselves out of the new program; the copies dup2 makes
  // on 0, 1 and 2 lack that flag and stay open.
  start.in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  start.out = ::open((folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  start.err = ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (start.in >= 0 && start.out >= 0 && start.err >= 0) pid_ = StartChild(start);
  for (int fd : {start.in, start.out, start.err})
    if (fd >= 0) ::close(fd);
  return pid_ > 0;
}

void BackgroundProgram::Signal(int signal) {
  if (pid_ > 0) ::kill(pid_, signal);
}

bool BackgroundProgram::WaitForEnd(double seconds) {
  if (pid_ <= 0) return true;
  const auto limit =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
  std::optional<int> status =
      WaitForChild(pid_, limit, [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  if (!status) return false;
  // Once reaped, the pid may be given to another process; -1 keeps Signal and the destructor away
  // from it.
  pid_ = -1;
  // An exit(3) gives 3; an end by SIGKILL, signal 9, gives 137.
  endStatus_ = WIFEXITED(*status) ? WEXITSTATUS(*status) : 128 + WTERMSIG(*status);
  return true;
}

std::string BackgroundProgram::Output() const { return ReadFile(folder_ / "stdout.txt"); }
std::string BackgroundProgram::Errors() const { return ReadFile(folder_ / "stderr.txt"); }

std::string PlainVxdrawPicture(const std::filesystem::path& folder, const std::string& script) {
  std::filesystem::create_directories(folder);
  WriteFile(folder / "script.vxdraw", script);
  // Without this, a run that writes nothing would return the picture of an earlier one.
  std::filesystem::remove(folder / "plain.png");
  BackgroundProgram plain;
  EXPECT_TRUE(plain.Start(BuiltProgram("vxdraw"), {"-o", "plain.png", "script.vxdraw"}, folder, {"DISPLAY"}));
  EXPECT_TRUE(plain.WaitForEnd(60));
  EXPECT_EQ(plain.EndStatus(), 0) << plain.Errors();
  return ReadFile(folder / "plain.png");
}
