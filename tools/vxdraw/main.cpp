// vxdraw: runs a drawing script, one graphics call per line.
//
//     vxdraw SCRIPT    run the script file
//     vxdraw -         read the script from standard input
//
// A line that does not parse ends the run before anything of it is done:
// "vxdraw: line N: ..." on standard error, exit status 2.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/vxdraw/command_line.h"
#include "tools/vxdraw/graphics_operations.h"
#include "tools/vxdraw/script_runner.h"
#include "vx/support.h"

namespace {

[[noreturn]] void EndWithUsageError(const std::string& message) {
  std::cout.flush();
  std::cerr << "vxdraw: " << message << std::endl;
  std::exit(2);
}

// Runs one line; a line that does not parse ends the program.
void RunScriptLine(vxdraw::ScriptRunner& runner, const std::string& line, long lineNumber) {
  if (auto error = runner.RunLine(line, std::cout))
    EndWithUsageError("line " + std::to_string(lineNumber) + ": " + *error);
}

}  // namespace

int main() {
  const std::vector<std::string> arguments = vxdraw::ProgramArguments();
  if (arguments.size() != 1) EndWithUsageError("usage: vxdraw SCRIPT (or - for standard input)");
  vxdraw::ScriptRunner runner(vxdraw::GraphicsOperations());
  long lineNumber = 0;

  if (arguments[0] == "-") {
    // Console reads: while the script waits for its next line, the window
    // shows what has been drawn so far.
    while (true) {
      std::string line = ReadLine();
      if (line.empty() && ConsoleInputEnded()) break;
      RunScriptLine(runner, line, ++lineNumber);
    }
    return 0;
  }

  std::ifstream script(arguments[0], std::ios::binary);
  if (!script) EndWithUsageError("cannot open the script " + arguments[0]);
  std::string line;
  while (std::getline(script, line)) RunScriptLine(runner, line, ++lineNumber);
  if (script.bad()) EndWithUsageError("cannot read the script " + arguments[0]);
  return 0;
}
