// A small program built on the host, driven by commands on standard input,
// one a line, until "end" or the end of input. The host tests run it on pipes,
// under a tracer and on a pseudo-terminal.
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

#include "host/console_host.h"
#include "vx/support.h"

namespace {

char* leakedBlocks[2];
volatile int outOfBounds = 8;  // an index the compiler cannot see through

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
      block[command == "overrun" ? outOfBounds : -1] = 'x';
      delete[] MakeBlock("next allocation");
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
    } else if (command == "instance") {
      std::cout << "instance: " << (programInstance ? "set" : "null") << std::endl;
    } else {
      std::cout << "got " << command << std::endl;
    }
  }
  return 0;
}
