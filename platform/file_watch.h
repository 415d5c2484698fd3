// Word that a file may have changed. The file's folder is watched, not the
// file: editors often save by writing a new file and renaming it over the
// old one, which a watch on the old file would not see. A change is only a
// hint (Windows tells that something in the folder changed, not what):
// the caller reads the file to see whether it really is new.
#pragma once

#include <memory>
#include <string>

namespace platform {

class FileWatch {
 public:
  // Starts watching the folder of `path` (the current folder for a bare
  // name); Failure() tells whether that worked.
  explicit FileWatch(const std::string& path);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Empty when the watch runs; else what went wrong.
  const std::string& Failure() const { return failure_; }

  // Waits until the file may have changed (true), or until Wake() was
  // called or the watch broke (false; Failure() then says why).
  bool WaitForChange();

  // Ends the wait of WaitForChange on another thread, and every later one.
  // Safe from any thread, also from a signal's handler thread.
  void Wake();

  struct System;  // the system's handles, one form for each platform

 private:
  std::unique_ptr<System> system_;
  std::string failure_;
};

}  // namespace platform
