/*
 * Locates the built programs and the source tree, and gives a run its tag. An environment
 * variable, when set and not empty, wins over what the process finds out about itself.
 */
#include "test_paths.h"

#include <cstdlib>
#include <string>
#include <system_error>
#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

fs::path BuiltProgramsDir() {
  const char* set = std::getenv("VX_BIN_DIR");
  if (set && *set) return set;
#if defined(_WIN32)
  char self[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
  // A path too long for the buffer is cut and reported as the full buffer size, MAX_PATH + 1, so
  // that counts as failure too.
  if (length == 0 || length > MAX_PATH) return fs::current_path();
  return fs::path(std::string(self, length)).parent_path();
#else
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : self.parent_path();
#endif
}

fs::path BuiltProgram(const std::string& name) {
#if defined(_WIN32)
  // Programs are named without their ".exe" by the tests.
  if (fs::path(name).extension().empty()) return BuiltProgramsDir() / (name + ".exe");
#endif
  return BuiltProgramsDir() / name;
}

fs::path SourceTree() { return VX_SOURCE_DIR; }

std::string TestRunTag() {
  // Worked out once per process. The first process finds no variable, takes its own id and exports
  // it, so its children take the branch above.
  static const std::string tag = [] {
    constexpr const char* kVariable = "VX_TEST_RUN_TAG";
    if (const char* inherited = std::getenv(kVariable); inherited && *inherited)
      return std::string(inherited);
#if defined(_WIN32)
    std::string own = std::to_string(GetCurrentProcessId());
    // The system's copy is what child processes inherit; the next call updates the one getenv
    // reads.
    SetEnvironmentVariableA(kVariable, own.c_str());
    _putenv_s(kVariable, own.c_str());
#else
    std::string own = std::to_string(getpid());
    setenv(kVariable, own.c_str(), 1);
#endif
    return own;
  }();
  return tag;
}
