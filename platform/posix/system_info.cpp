#include "platform/system_info.h"

#include <sched.h>
#include <sys/utsname.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

// The start of the program's own image, placed by the linker.
extern "C" char __executable_start;

namespace platform {

void* ProgramImageStart() { return &__executable_start; }

std::filesystem::path ProgramFile() {
  std::error_code error;
  std::filesystem::path file = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : file;
}

std::vector<std::string> ProgramArguments() {
  // The process's own record: the arguments as zero-terminated strings.
  std::ifstream record("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

int ProcessorsAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

std::int64_t BytesReadByProcess() {
  // "rchar: N", the bytes of every read call, among the process's I/O counts.
  std::ifstream counts("/proc/self/io");
  std::string name;
  std::int64_t value = 0;
  while (counts >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}

const char* SystemVersionName() { return "Kernel"; }

void ReadSystemVersion(int& major, int& minor) {
  major = 0;
  minor = 0;
  utsname system{};
  if (::uname(&system) == 0) std::sscanf(system.release, "%d.%d", &major, &minor);
}

std::string LastFailureText() { return std::system_category().message(errno); }

}  // namespace platform
