// Where a test finds the project's programs: $VX_BIN_DIR when ctest sets it,
// else the folder the running test program itself is in (every program of
// the build goes to the same bin folder), so that a test program run by hand
// from the build folder finds its siblings too.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testpaths {

inline std::string ProgramFolder() {
  if (const char* given = std::getenv("VX_BIN_DIR"); given && *given) return given;
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return ".";
  const std::string path(self, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace testpaths
