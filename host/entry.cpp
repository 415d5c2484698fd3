// The process entry of a program built on the library. The program's own
// `int main()` is renamed by the linker (-Wl,--wrap=main, set by the target
// vx::program): the C runtime calls __wrap_main here, and __real_main is the
// program's main. This file holds nothing else, so that programs that do
// not wrap their main (the test suites) never pull it in.
#include <string>

#include "host/host_start.h"

extern "C" int __real_main();

extern "C" int __wrap_main(int argc, char** argv) {
  // The command-line tail: the arguments after the program name, joined by
  // single blanks.
  std::string commandTail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandTail += ' ';
    commandTail += argv[i];
  }
  return RunConsoleHost(commandTail, __real_main);
}
