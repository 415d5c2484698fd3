// A held file on Windows: a handle that lets others read, write and delete,
// so holding it changes nothing for them, and that sees a pending delete.
#include "platform/held_file.h"

#include <windows.h>

namespace platform {
namespace {

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

HeldFile::HeldFile(const std::string& name) : handle_(-1) {
  HANDLE file =
      CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    handle_ = reinterpret_cast<std::intptr_t>(file);
    return;
  }
  DWORD error = GetLastError();
  vanished_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

HeldFile::~HeldFile() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

bool HeldFile::stillNamed() const {
  if (handle_ == -1) return !vanished_;
  FILE_STANDARD_INFO info{};
  if (!GetFileInformationByHandleEx(AsHandle(handle_), FileStandardInfo, &info, sizeof info)) return true;
  return !info.DeletePending && info.NumberOfLinks > 0;
}

bool HeldFile::regularFile() const {
  if (handle_ == -1) return true;
  if (GetFileType(AsHandle(handle_)) != FILE_TYPE_DISK) return false;
  FILE_STANDARD_INFO info{};
  if (!GetFileInformationByHandleEx(AsHandle(handle_), FileStandardInfo, &info, sizeof info)) return true;
  return !info.Directory;
}

}  // namespace platform
