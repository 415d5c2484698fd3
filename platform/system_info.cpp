/*
 * Answers questions about the running process and its host through the linker's image symbol,
 * scheduler affinity, uname and errno.
 */
#include "platform/system_info.h"

#include <sched.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

// The start of the program's own image, placed by the linker.
extern "C" char __executable_start;

namespace platform {

void* ProgramImageStart() { return &__executable_start; }

int ProcessorsAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

const char* SystemVersionName() { return "Kernel"; }

void ReadSystemVersion(int& major, int& minor) {
  // Zeroed first, so a failed uname or an unparsable release leaves 0; "6.8.0" gives 6 and 8.
  major = 0;
  minor = 0;
  utsname system{};
  if (::uname(&system) == 0) std::sscanf(system.release, "%d.%d", &major, &minor);
}

std::string LastFailureText() { return std::system_category().message(errno); }

}  // namespace platform
