// What the host reports about the system and the program's image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// A stand-in for the program's module instance: never null, the same for
// the whole run.
void* ProgramImageStart();

// The program's own file, as the system names it; empty when it cannot.
std::filesystem::path ProgramFile();

// The program's arguments as it was started with them, its name first (the
// console host runs main() without arguments).
std::vector<std::string> ProgramArguments();

// The processors this process may run on (its affinity), or 0 when the
// system does not tell.
int ProcessorsAllowed();

// The bytes this process has read from files, pipes and devices so far, or
// -1 when the system does not tell.
std::int64_t BytesReadByProcess();

// The name of the system's version ("Kernel" here, "Windows" there) and its
// major and minor numbers (0 when they cannot be read).
const char* SystemVersionName();
void ReadSystemVersion(int& major, int& minor);

// The system's text for the last failure of a call on this thread (errno
// here, the last error code on Windows). Call it before anything else that
// may change that code.
std::string LastFailureText();

}  // namespace platform
