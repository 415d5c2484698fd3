/*
 * Changes the running process itself: its environment, its standard input and how long it may
 * live. Both standard input functions open a descriptor and pass it to MakeStandardInput, which
 * puts it in place of descriptor 0.
 */
#include "test_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

void SetEnvironmentEntry(const std::string& name, const std::string& value) {
#if defined(_WIN32)
  // The C runtime's copy for getenv, the system's for the processes started.
  _putenv_s(name.c_str(), value.c_str());
  SetEnvironmentVariableA(name.c_str(), value.c_str());
#else
  ::setenv(name.c_str(), value.c_str(), 1);
#endif
}

void RemoveEnvironmentEntry(const std::string& name) {
#if defined(_WIN32)
  // An empty value makes the C runtime delete the variable.
  _putenv_s(name.c_str(), "");
  SetEnvironmentVariableA(name.c_str(), nullptr);
#else
  ::unsetenv(name.c_str());
#endif
}

long long CurrentProcessId() {
#if defined(_WIN32)
  return static_cast<long long>(GetCurrentProcessId());
#else
  return static_cast<long long>(::getpid());
#endif
}

namespace {

// A negative fd, from an open that failed, gives false and leaves standard input as it was.
bool MakeStandardInput(int fd) {
  if (fd < 0) return false;
#if defined(_WIN32)
  const bool moved = _dup2(fd, 0) == 0;
  // Code that asks Windows for the standard input handle does not go through descriptor 0, so that
  // handle is pointed at the new source too.
  SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(0)));
#else
  const bool moved = ::dup2(fd, 0) == 0;
#endif
  // Drops an end-of-file or error mark left from the former input.
  std::clearerr(stdin);
  return moved;
}

}  // namespace

bool StandardInputFromNothing() {
#if defined(_WIN32)
  const int fd = _open("NUL", _O_RDONLY | _O_BINARY);
#else
  const int fd = ::open("/dev/null", O_RDONLY);
#endif
  return MakeStandardInput(fd);
}

bool StandardInputFromSilentPipe() {
  int ends[2];
#if defined(_WIN32)
  if (_pipe(ends, 4096, _O_BINARY) != 0) return false;
#else
  if (::pipe(ends) != 0) return false;
#endif
  // The writing end is kept open and never written: a read waits.
  return MakeStandardInput(ends[0]);
}

void EndProcessAfter(unsigned seconds) {
#if defined(_WIN32)
  // Detached, so nothing has to join it; if the process ends sooner, the thread goes with it.
  std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    TerminateProcess(GetCurrentProcess(), 124);
  }).detach();
#else
  ::alarm(seconds);
#endif
}
