// Starts the graphics library in the fuzzing process, off-screen, on a small
// surface, with the scratch folder as the current directory (pictures are
// read from its "pictures" folder).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/scratch_folder.h"
#include "host/console_host.h"
#include "vx/graphics.h"

namespace fuzz {

namespace detail {

// The fuzzer reads its arguments after LLVMFuzzerInitialize: the paths in
// them (inputs, corpus folders, the artifact prefix and the dictionary) are
// made absolute before the directory changes. The program's own path must
// stay as it is (the fuzzer checks); its fork mode needs it absolute.
inline void MakePathsAbsolute(int argc, char** argv) {
  namespace fs = std::filesystem;
  const auto absolute = [](std::string_view prefix, std::string_view path) {
    const std::string whole = std::string(prefix) + fs::absolute(path).string();
    return ::strdup(whole.c_str());
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.empty()) continue;
    if (arg[0] != '-') {
      if (arg[0] != '/') argv[i] = absolute("", arg);
      continue;
    }
    for (std::string_view flag : {"-artifact_prefix=", "-dict=", "-exact_artifact_path="}) {
      if (arg.substr(0, flag.size()) == flag && arg.size() > flag.size() && arg[flag.size()] != '/')
        argv[i] = absolute(flag, arg.substr(flag.size()));
    }
  }
}

}  // namespace detail

// Call from LLVMFuzzerInitialize with its arguments.
inline void StartOffscreenGraphics(int* argc, char*** argv, double widthInches, double heightInches) {
  static int instance = 0;
  detail::MakePathsAbsolute(*argc, *argv);
  ::unsetenv("DISPLAY");
  std::filesystem::create_directories(Scratch().path() / "pictures");
  std::filesystem::current_path(Scratch().path());
  programInstance = &instance;
  RequestWindowSize(widthInches, heightInches);
  InitGraphics();
}

}  // namespace fuzz
