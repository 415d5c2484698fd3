// The file watch on Windows: the folder's change notification and an event
// that Wake() sets, both waited for with WaitForMultipleObjects.
#include "platform/file_watch.h"

#include <windows.h>

#include <filesystem>

namespace platform {

struct FileWatch::System {
  HANDLE change = INVALID_HANDLE_VALUE;
  HANDLE wake = nullptr;
};

namespace {

// Changes come while the file is still being written: the wait goes on
// until the folder has been quiet this long, so that one save is one change.
constexpr DWORD kQuietMilliseconds = 50;

std::string Reason(const std::string& what) { return what + ": error " + std::to_string(GetLastError()); }

}  // namespace

FileWatch::FileWatch(const std::string& path) : system_(std::make_unique<System>()) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  system_->wake = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!system_->wake) {
    failure_ = Reason("cannot make an event");
    return;
  }
  system_->change = FindFirstChangeNotificationA(
      folder.c_str(), FALSE,
      FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_FILE_NAME);
  if (system_->change == INVALID_HANDLE_VALUE) failure_ = Reason("cannot watch the folder " + folder);
}

FileWatch::~FileWatch() {
  if (system_->change != INVALID_HANDLE_VALUE) FindCloseChangeNotification(system_->change);
  if (system_->wake) CloseHandle(system_->wake);
}

bool FileWatch::WaitForChange() {
  if (!failure_.empty()) return false;
  const HANDLE waits[2] = {system_->change, system_->wake};
  DWORD waited = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  for (;;) {
    if (waited == WAIT_OBJECT_0 + 1) return false;
    if (waited != WAIT_OBJECT_0) {
      failure_ = Reason("cannot wait for the file");
      return false;
    }
    if (!FindNextChangeNotification(system_->change)) {
      failure_ = Reason("cannot go on watching the file");
      return false;
    }
    waited = WaitForMultipleObjects(2, waits, FALSE, kQuietMilliseconds);
    if (waited == WAIT_TIMEOUT) return true;
  }
}

void FileWatch::Wake() { SetEvent(system_->wake); }

}  // namespace platform
