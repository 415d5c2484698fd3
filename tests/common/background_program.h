// A program of the build left running while a test works on it (POSIX):
// started in a session of its own in a folder, standard input from the
// null device, standard output and error into files of that folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

class BackgroundProgram {
 public:
  BackgroundProgram() = default;
  ~BackgroundProgram();  // kills the program when it still runs
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  // Starts `program` with `arguments` in `folder`, with this process's
  // environment less the variables named in `unset`; its outputs go to
  // stdout.txt and stderr.txt there. False when it cannot be started.
  bool Start(const std::filesystem::path& program, const std::vector<std::string>& arguments,
             const std::filesystem::path& folder, const std::vector<std::string>& unset = {});

  // Sends `signal` to the program.
  void Signal(int signal);

  // Waits up to `seconds` for the program to end. True when it ended then.
  bool WaitForEnd(double seconds);
  // How it ended: its exit status, or 128 + the signal that ended it.
  int EndStatus() const { return endStatus_; }

  std::string Output() const;
  std::string Errors() const;

 private:
  pid_t pid_ = -1;
  int endStatus_ = -1;
  std::filesystem::path folder_;
};

// The PNG that a plain run of `vxdraw -o` writes for `script`, without a
// display, in `folder` (made if need be); empty, and a test failure, when
// the run fails.
std::string PlainVxdrawPicture(const std::filesystem::path& folder, const std::string& script);
