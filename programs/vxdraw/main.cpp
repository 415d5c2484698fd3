// vxdraw: runs a drawing script, one graphics call per line.
//
//     vxdraw [-o OUT] SCRIPT            run the script file
//     vxdraw [-o OUT] -                 read the script from standard input
//     vxdraw --watch [-o OUT] SCRIPT    run it again on every change of the file
//
// With -o, the drawing as it is at the end of the script is written to OUT,
// a bitmap file or a PNG as its extension (.bmp, .png) says.
//
// A line that does not parse ends the run before anything of it is done:
// "vxdraw: line N: ..." on standard error, exit status 2.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/escaped_text.h"
#include "programs/vxdraw/command_line.h"
#include "programs/vxdraw/graphics_operations.h"
#include "programs/vxdraw/picture_output.h"
#include "programs/vxdraw/script_line.h"
#include "programs/vxdraw/script_runner.h"
#include "programs/vxdraw/watched_run.h"
#include "vx/support.h"

namespace {

[[noreturn]] void EndWithUsageError(const std::string& message) {
  std::cout.flush();
  std::cerr << "vxdraw: " << platform::EscapeControlBytes(message) << std::endl;
  std::exit(2);
}

// Runs one line; a line that does not parse ends the program.
void RunScriptLine(vxdraw::ScriptRunner& runner, const std::string& line, long lineNumber) {
  const std::string_view text = lineNumber == 1 ? vxdraw::WithoutByteOrderMark(line) : line;
  if (auto error = runner.RunLine(text, std::cout))
    EndWithUsageError("line " + std::to_string(lineNumber) + ": " + *error);
}

// The operations, InitGraphics noting that the script opened the drawing.
std::vector<vxdraw::Operation> OperationsNotingInit(bool& initialized) {
  std::vector<vxdraw::Operation> operations = vxdraw::GraphicsOperations();
  for (vxdraw::Operation& operation : operations)
    if (operation.name == "InitGraphics")
      operation.call = [&initialized, call = operation.call](const std::vector<vxdraw::Value>& values) {
        auto result = call(values);
        initialized = true;
        return result;
      };
  return operations;
}

void RunScript(vxdraw::ScriptRunner& runner, const std::string& source) {
  long lineNumber = 0;
  if (source == "-") {
    // Console reads: while the script waits for its next line, the window
    // shows what has been drawn so far.
    while (true) {
      std::string line = ReadLine();
      if (line.empty() && ConsoleInputEnded()) break;
      RunScriptLine(runner, line, ++lineNumber);
    }
    return;
  }

  std::ifstream script(source, std::ios::binary);
  if (!script) EndWithUsageError("cannot open the script " + source);
  std::string line;
  while (std::getline(script, line)) RunScriptLine(runner, line, ++lineNumber);
  if (script.bad()) EndWithUsageError("cannot read the script " + source);
}

}  // namespace

int main() {
  vxdraw::Invocation invocation;
  if (auto error = vxdraw::ReadInvocation(vxdraw::ProgramArguments(), invocation)) EndWithUsageError(*error);
  const std::string& output = invocation.output;
  if (invocation.format)
    if (auto error = vxdraw::CheckPictureFolder(output)) EndWithUsageError(*error);

  if (invocation.watch) {
    std::optional<vxdraw::WatchedPicture> picture;
    if (invocation.format) picture = vxdraw::WatchedPicture{output, *invocation.format};
    if (auto error = vxdraw::WatchScript(invocation.script, picture)) EndWithUsageError(*error);
    return 0;
  }

  bool initialized = false;
  vxdraw::ScriptRunner runner(OperationsNotingInit(initialized));
  RunScript(runner, invocation.script);
  if (invocation.format) {
    if (!initialized)
      EndWithUsageError("-o " + output + ": the script has no drawing (it never calls InitGraphics)");
    if (auto error = vxdraw::WriteDrawing(output, *invocation.format)) EndWithUsageError(*error);
  }
  return 0;
}
