// Starts the graphics library in the fuzzing process, off-screen, on a small
// surface, with the scratch folder as the current directory (pictures are
// read from its "pictures" folder).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "fuzz/scratch_folder.h"
#include "host/console_host.h"
#include "vx/graphics.h"

namespace fuzz {

inline void StartOffscreenGraphics(double widthInches, double heightInches) {
  static int instance = 0;
  ::unsetenv("DISPLAY");
  std::filesystem::create_directories(Scratch().path() / "pictures");
  std::filesystem::current_path(Scratch().path());
  programInstance = &instance;
  RequestWindowSize(widthInches, heightInches);
  InitGraphics();
}

}  // namespace fuzz
