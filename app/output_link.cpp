#include "app/output_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OutputLink::OutputLink(const std::string& name) : fd(open(name.c_str(), O_PATH | O_CLOEXEC)) {}

OutputLink::~OutputLink() {
  if (fd >= 0) close(fd);
}

bool OutputLink::stillNamed() const {
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0) return true;
  return status.st_nlink > 0;
}
