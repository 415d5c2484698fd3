#include "app/output_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

OutputLink::OutputLink(const std::string& name) : fd(open(name.c_str(), O_PATH | O_CLOEXEC)) {
  // Just opened by that name: if it is gone already, it was removed since.
  vanished = fd < 0 && errno == ENOENT;
}

OutputLink::~OutputLink() {
  if (fd >= 0) close(fd);
}

bool OutputLink::stillNamed() const {
  struct stat status;
  if (fd < 0) return !vanished;
  if (fstat(fd, &status) != 0) return true;
  return status.st_nlink > 0;
}

bool OutputLink::regularFile() const {
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) return true;
  return S_ISREG(status.st_mode);
}
