#include "test_paths.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

fs::path BuiltProgramsDir() {
  const char* set = std::getenv("VX_BIN_DIR");
  if (set && *set) return set;
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : self.parent_path();
}

fs::path BuiltProgram(const std::string& name) { return BuiltProgramsDir() / name; }

fs::path SourceTree() { return VX_SOURCE_DIR; }
