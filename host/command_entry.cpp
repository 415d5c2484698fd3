// The process entry of a program that is also a command (host/command_host.h).
// Like host/entry.cpp it is what the C runtime calls in place of the
// program's main (-Wl,--wrap=main); it is linked into the program as an
// object of its own, so it stands in for that entry.
#include "host/host_start.h"

extern "C" int __real_main();

extern "C" int __wrap_main(int argc, char** argv) { return RunCommandOrConsoleHost(argc, argv, __real_main); }
