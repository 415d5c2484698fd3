/*
 * Makes temporary files that have no name and builds paths by which an open descriptor's file can
 * be opened again.
 */
#include "app/unnamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

int OpenUnnamedTemporaryFile() {
  const char* variable = std::getenv("TMPDIR");
  const std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp";
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = folder + "/compactor-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  // mkostemp has put the real name in place of the X's.
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
