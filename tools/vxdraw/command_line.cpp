#include "tools/vxdraw/command_line.h"

#include <fstream>
#include <iterator>

namespace vxdraw {

// The console host owns the process entry and runs main() without
// arguments, so they are read back from the process's own record: the
// arguments as zero-terminated strings, the program name first.
std::vector<std::string> ProgramArguments() {
  std::ifstream record("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace vxdraw
