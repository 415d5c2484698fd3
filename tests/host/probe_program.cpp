// A small program built on the host, driven by commands on standard input,
// one a line, until "end" or the end of input; main returns the status
// that "status N" set (0 without one). The host tests run it on pipes,
// under a tracer and on a pseudo-terminal.
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "host/console_host.h"
#include "vx/support.h"

namespace {

char* leakedBlocks[2];
// Writes one byte outside a block on purpose, for the heap check to find;
// the sanitizers are told to look away, so that the check is what finds it.
__attribute__((noinline, no_sanitize("address", "undefined"))) void ScribbleAt(char* block, long offset) {
  block[offset] = 'x';
}

void PrintExitPromptTitle() { std::cout << "[exit prompt hook: " << GetConsoleTitleText() << "]"; }
void PrintCleanup() { std::cout << "[clean-up hook]"; }

char* MakeBlock(const char* text) {
  char* block = new char[24];
  std::strcpy(block, text);
  return block;
}

}  // namespace

int main() {
  std::cout << "ready" << std::endl;
  int status = 0;
  for (;;) {
    std::string command = ReadLine();
    if (command == "end" || (command.empty() && ConsoleInputEnded())) break;
    if (command == "leak") {
      leakedBlocks[0] = MakeBlock("first leak");  // kept reachable: only the host reports it
    } else if (command == "leak twice") {
      leakedBlocks[0] = MakeBlock("first leak");
      leakedBlocks[1] = MakeBlock("second leak");
    } else if (command == "balanced") {
      delete[] MakeBlock("freed again");
      std::string text(1000, 'x');
    } else if (command == "overrun" || command == "underrun") {
      char* block = new char[8];
      ScribbleAt(block, command == "overrun" ? 8 : -1);
      ::operator delete(::operator new(16));  // the next allocation checks the heap
      delete[] block;
    } else if (command == "throw") {
      throw std::runtime_error("thrown out of main");
    } else if (command == "fatal") {
      FatalError("The probe gave up.");
    } else if (command == "hooks") {
      SetExitPromptHook(PrintExitPromptTitle);
      SetCleanupHook(PrintCleanup);
      std::cout << "hooks set" << std::endl;
    } else if (command.rfind("set title ", 0) == 0) {
      SetConsoleTitleText(command.substr(10));
    } else if (command == "title") {
      std::cout << "title: " << GetConsoleTitleText() << std::endl;
    } else if (command.rfind("status ", 0) == 0) {
      status = std::stoi(command.substr(7));  // what main returns
    } else if (command == "instance") {
      std::cout << "instance: " << (programInstance ? "set" : "null") << std::endl;
    } else {
      std::cout << "got " << command << std::endl;
    }
  }
  return status;
}
