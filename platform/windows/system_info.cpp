/*
 * Answers questions about the running process and its system through Win32 calls and the C
 * runtime's saved arguments. The functions share no state here, and a failed query shows in the
 * result: an empty path, 0 processors, -1 bytes, version 0.0. LastFailureText reads the calling
 * thread's last error, so call it right after the failure.
 */
#include "platform/system_info.h"

#include <windows.h>

#include <cstdlib>

namespace platform {

void* ProgramImageStart() { return GetModuleHandleA(nullptr); }

std::filesystem::path ProgramFile() {
  // The buffer grows until the whole name fits (long paths included).
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    // A name that was cut returns the full buffer size, so only a smaller length is complete.
    if (length < name.size()) return std::filesystem::path(name.substr(0, length));
    // Doubling from 260 reaches 16640, then 33280, the last size tried.
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

std::vector<std::string> ProgramArguments() {
  // The C runtime's split of the command line, as main() would get it.
  std::vector<std::string> arguments;
  for (int i = 0; i < __argc; ++i) arguments.emplace_back(__argv[i] ? __argv[i] : "");
  return arguments;
}

int ProcessorsAllowed() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  int count = 0;
  // Each step clears the lowest set bit: 1011 becomes 1010, 1000, 0, giving 3.
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

std::int64_t BytesReadByProcess() {
  IO_COUNTERS counters;
  if (!GetProcessIoCounters(GetCurrentProcess(), &counters)) return -1;
  return static_cast<std::int64_t>(counters.ReadTransferCount);
}

const char* SystemVersionName() { return "Windows"; }

void ReadSystemVersion(int& major, int& minor) {
  OSVERSIONINFOA version{};
  // The call fails unless the size is set first.
  version.dwOSVersionInfoSize = sizeof version;
  major = 0;
  minor = 0;
  if (GetVersionExA(&version)) {
    major = static_cast<int>(version.dwMajorVersion);
    minor = static_cast<int>(version.dwMinorVersion);
  }
}

std::string LastFailureText() {
  // Taken first, before another call can overwrite it.
  DWORD error = GetLastError();
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text ? std::string(text, length) : std::string();
  // The system allocated this buffer; the message already holds a copy.
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

}  // namespace platform
