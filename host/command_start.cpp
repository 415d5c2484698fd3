// The start of a program that is also a command: the console host's start
// when there is nothing to do as a command, else main on its own.
#include <string>
#include <vector>

#include "host/command_host.h"
#include "host/host_start.h"
#include "platform/console.h"
#include "platform/message_box.h"

namespace {

std::vector<std::string> commandArguments;

}  // namespace

const std::vector<std::string>& CommandArguments() { return commandArguments; }

int RunCommandOrConsoleHost(int argc, char** argv, int (*programMain)()) {
  const std::string commandTail = CommandTail(argc, argv);
  if (argc <= 1 || commandTail == "/version" || commandTail == "/advanced")
    return RunConsoleHost(commandTail, programMain);
  commandArguments.assign(argv + 1, argv + argc);
  platform::SetStandardStreamLineEnds();
  platform::SetMessageBoxTerminal(platform::MessageBoxTerminal::StandardErrorOnly);
  return programMain();
}
