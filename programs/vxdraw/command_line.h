// The program's own command-line arguments (without the program name).
#pragma once

#include <string>
#include <vector>

namespace vxdraw {

std::vector<std::string> ProgramArguments();

}  // namespace vxdraw
