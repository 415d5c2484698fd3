/*
 * Removes one unfinished file when a signal ends the process. Normal code names the file and
 * clears it again; the signal handler takes the name, unlinks the file and lets the signal end the
 * process. The atomic flag guards the plain name, device and inode, which are valid only while it
 * is set.
 */
#include "platform/interrupted_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace platform {
namespace {

// Read by the signal paths: plain memory behind an atomic flag.
char fileName[4096];
dev_t fileDevice = 0;
ino_t fileNode = 0;
std::atomic<bool> named{false};

constexpr int kRemovingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE};

void RemoveAndEnd(int signal) {
  RemoveInterruptedFile();
  // The signal is blocked while its handler runs, so the raised one takes effect when the handler
  // returns.
  std::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void SetInterruptedFile(const std::string& name) {
  struct stat status {};
  const bool regular = !name.empty() && name.size() < sizeof fileName && ::stat(name.c_str(), &status) == 0 &&
                       S_ISREG(status.st_mode);
  // The file named already: it stays named without a moment unnamed.
  if (regular && named.load(std::memory_order_acquire) && status.st_dev == fileDevice &&
      status.st_ino == fileNode && name == fileName)
    return;
  // The flag goes down before the name changes, so a signal during the copy does not act on a
  // half-written name.
  named.store(false, std::memory_order_release);
  if (!regular) return;
  std::memcpy(fileName, name.c_str(), name.size() + 1);
  fileDevice = status.st_dev;
  fileNode = status.st_ino;
  named.store(true, std::memory_order_release);
}

void ClearInterruptedFile() { named.store(false, std::memory_order_release); }

void RemoveInterruptedFile() {
  // The exchange lets only one caller take the name.
  if (!named.exchange(false, std::memory_order_acq_rel)) return;
  struct stat status {};
  // A different file that has since taken the name is left alone.
  if (::stat(fileName, &status) == 0 && status.st_dev == fileDevice && status.st_ino == fileNode)
    ::unlink(fileName);
}

void RemoveInterruptedFileOnSignals() {
  for (int signal : kRemovingSignals) {
    struct sigaction present {};
    if (::sigaction(signal, nullptr, &present) == 0 && present.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // the handler itself puts the default action back
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace platform
