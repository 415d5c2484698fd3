// The file a command is writing, removed when a control signal (Ctrl+C,
// Ctrl+\\, SIGTERM, SIGHUP, SIGPIPE) ends the program: a partial file must not stand
// under the output's name as if it were whole. Only a regular file that the
// command itself opened for writing is named here; a FIFO, a terminal or a
// device is never removed. Failures other than signals keep what was written.
#pragma once

#include <string>

namespace platform {

// Names the regular file `name` (open for writing now) as the one to remove;
// nothing if it is not a regular file. The file is recognised by its
// identity: a file put under the name since is left alone.
void SetInterruptedFile(const std::string& name);

// The file is whole, or no longer this program's to remove.
void ClearInterruptedFile();

// Removes the named file if the name still leads to it. Safe in a signal
// handler; the console control paths call it before the clean-up.
void RemoveInterruptedFile();

// For a program that runs without the console host's control thread: from
// now on the control signals remove the named file and then end the process
// as their default action would (status 128 + the signal). A signal that the
// process was started with ignored stays ignored.
void RemoveInterruptedFileOnSignals();

// Names `name` while it lives, when `removable` (the command opened it for
// writing itself); the file is whole, or kept, once it is gone.
class RemovedIfInterrupted {
 public:
  RemovedIfInterrupted(const std::string& name, bool removable) {
    if (removable) SetInterruptedFile(name);
  }
  ~RemovedIfInterrupted() { ClearInterruptedFile(); }
  RemovedIfInterrupted(const RemovedIfInterrupted&) = delete;
  RemovedIfInterrupted& operator=(const RemovedIfInterrupted&) = delete;
};

}  // namespace platform
