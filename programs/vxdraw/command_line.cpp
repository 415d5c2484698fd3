/*
 * Turns the process's arguments into an Invocation in one pass from left to right. The script's
 * name ends the options, so whatever follows it is a usage error.
 */
#include "programs/vxdraw/command_line.h"

#include "platform/system_info.h"

namespace vxdraw {

// The console host owns the process entry and runs main() without
// arguments, so they are asked of the system.
std::vector<std::string> ProgramArguments() {
  std::vector<std::string> arguments = platform::ProgramArguments();
  // Drops the program's name; erasing from an empty list would be undefined.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

std::optional<std::string> ReadInvocation(const std::vector<std::string>& arguments, Invocation& invocation) {
  const std::string usage = "usage: vxdraw [--watch] [-o OUT.png|OUT.bmp] SCRIPT (or - for standard input)";
  invocation = Invocation();
  bool haveScript = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (haveScript) return usage;  // the options come first
    if (argument == "--watch") {
      invocation.watch = true;
    } else if (argument == "-o") {
      // A format already set means an earlier -o, so a second one is refused, as is an -o with no
      // name after it.
      if (i + 1 == arguments.size() || invocation.format) return usage;
      invocation.output = arguments[++i];
      invocation.format = PictureFormatOf(invocation.output);
      if (!invocation.format)
        return "-o " + invocation.output + ": the picture's name must end in .png or .bmp";
    } else {
      // Anything that is not an option above is taken as the script, "-" included.
      invocation.script = argument;
      haveScript = true;
    }
  }
  if (!haveScript) return usage;
  if (invocation.watch && invocation.script == "-")
    return "--watch needs a script file to watch, not standard input";
  return std::nullopt;
}

}  // namespace vxdraw
