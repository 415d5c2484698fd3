#include "platform/held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

HeldFile::HeldFile(const std::string& name) : handle_(open(name.c_str(), O_PATH | O_CLOEXEC)) {
  // Just opened by that name: if it is gone already, it was removed since.
  vanished_ = handle_ < 0 && errno == ENOENT;
}

HeldFile::~HeldFile() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool HeldFile::stillNamed() const {
  struct stat status;
  if (handle_ < 0) return !vanished_;
  if (fstat(static_cast<int>(handle_), &status) != 0) return true;
  return status.st_nlink > 0;
}

bool HeldFile::regularFile() const {
  struct stat status;
  if (handle_ < 0 || fstat(static_cast<int>(handle_), &status) != 0) return true;
  return S_ISREG(status.st_mode);
}

}  // namespace platform
