#include "programs/vxdraw/command_line.h"

#include "platform/system_info.h"

namespace vxdraw {

// The console host owns the process entry and runs main() without
// arguments, so they are asked of the system.
std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments = platform::ProgramArguments();
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace vxdraw
