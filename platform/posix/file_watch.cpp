// The file watch on Linux: inotify on the file's folder, and a pipe whose
// write end Wake() writes to, both waited for with poll.
#include "platform/file_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

struct FileWatch::System {
  int inotify = -1;
  int wakeRead = -1;
  int wakeWrite = -1;
  std::string name;  // the file's name within its folder
};

namespace {

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

FileWatch::FileWatch(const std::string& path) : system_(std::make_unique<System>()) {
  const std::filesystem::path file(path);
  system_->name = file.filename().string();
  std::string folder = file.parent_path().string();
  if (folder.empty()) folder.push_back('.');  // not = ".": a false -Wrestrict from gcc 12
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    failure_ = Reason("cannot make a pipe");
    return;
  }
  system_->wakeRead = pipeEnds[0];
  system_->wakeWrite = pipeEnds[1];
  system_->inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (system_->inotify < 0) {
    failure_ = Reason("cannot watch files");
    return;
  }
  // A save ends in a close after writing, or in a rename into place.
  if (::inotify_add_watch(system_->inotify, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
    failure_ = Reason(("cannot watch the folder " + folder).c_str());
}

FileWatch::~FileWatch() {
  for (int fd : {system_->inotify, system_->wakeRead, system_->wakeWrite})
    if (fd >= 0) ::close(fd);
}

bool FileWatch::WaitForChange() {
  if (!failure_.empty()) return false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    pollfd waits[2] = {{system_->inotify, POLLIN, 0}, {system_->wakeRead, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      failure_ = Reason("cannot wait for the file");
      return false;
    }
    if (waits[1].revents != 0) return false;  // woken; the byte stays, for later waits
    const ssize_t length = ::read(system_->inotify, buffer, sizeof buffer);
    if (length < 0) {
      if (errno == EAGAIN || errno == EINTR) continue;
      failure_ = Reason("cannot read the file's changes");
      return false;
    }
    bool changed = false;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & IN_IGNORED) {
        failure_ = "the folder of " + system_->name + " is gone";
        return false;
      }
      if (event->len > 0 && system_->name == event->name) changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    if (changed) return true;
  }
}

void FileWatch::Wake() {
  const char byte = 1;
  // A full pipe already wakes every wait; nothing more to do then.
  [[maybe_unused]] const ssize_t written = ::write(system_->wakeWrite, &byte, 1);
}

}  // namespace platform
