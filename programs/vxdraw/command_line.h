// The program's own command line: what it asks for, and the arguments as
// the system gives them (without the program name).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "programs/vxdraw/picture_output.h"

namespace vxdraw {

std::vector<std::string> ProgramArguments();

struct Invocation {
  std::string script;                   // a file's name, or "-" for standard input
  bool watch = false;                   // --watch: draw again on every change of the file
  std::string output;                   // -o OUT, or empty
  std::optional<PictureFormat> format;  // the format OUT asks for
};

// Reads `[--watch] [-o OUT.png|OUT.bmp] SCRIPT`, the options in either
// order but before SCRIPT; returns what is wrong with the arguments, or
// nothing.
std::optional<std::string> ReadInvocation(const std::vector<std::string>& arguments, Invocation& invocation);

}  // namespace vxdraw
