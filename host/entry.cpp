// The process entry of a program built on the library. The program's own
// `int main()` is renamed by the linker (-Wl,--wrap=main, set by the target
// vx::program): the C runtime calls __wrap_main here, and __real_main is the
// program's main. This file holds nothing else, so that programs that do
// not wrap their main (the test suites) never pull it in.
#include "host/host_start.h"

extern "C" int __real_main();

extern "C" int __wrap_main(int argc, char** argv) {
  return RunConsoleHost(CommandTail(argc, argv), __real_main);
}
