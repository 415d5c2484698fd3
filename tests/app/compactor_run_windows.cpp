// Runs of the compactor on Windows: CreateProcess with a pipe for the answers
// and files for the standard output and error. Windows has no FIFOs, and no
// preloading for the read-failure injector: the tests that need them skip.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "compactor_run.h"
#include "test_paths.h"

namespace fs = std::filesystem;

namespace compactor_test {

namespace {

// Two minutes, in the milliseconds WaitForSingleObject takes; run() terminates a program that is
// still going after that and records a test failure.
constexpr DWORD kRunTimeLimitMs = 120000;

// Creates or empties `file` and returns a handle the child can inherit, which a standard stream of
// the child has to be. Failure shows as INVALID_HANDLE_VALUE, not as null, and the caller tests
// for it.
HANDLE OpenForChild(const fs::path& file) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileA(file.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// This process's environment with `added` ("NAME=value") after it.
std::string EnvironmentBlock(const std::vector<std::string>& added) {
  std::string block;
  char* present = GetEnvironmentStringsA();
  // The system's block is a run of NUL-terminated entries closed by an empty one, so stepping by
  // strlen + 1 lands on the next entry and an empty entry ends the loop.
  for (const char* entry = present; entry && *entry; entry += std::strlen(entry) + 1) {
    block += entry;
    block += '\0';
  }
  if (present) FreeEnvironmentStringsA(present);
  for (const std::string& setting : added) {
    block += setting;
    block += '\0';
  }
  // One more NUL closes the block: "A=1" and "B=2" become A=1\0B=2\0\0.
  block += '\0';
  return block;
}

}  // namespace

std::string FifosUnavailable() { return "Windows has no FIFOs"; }
std::string ReadFaultsUnavailable() { return "the read-failure injector needs LD_PRELOAD"; }

RunResult WorkFolder::run(const std::string& answers, const std::vector<std::string>& environment) const {
  const std::string program = BuiltProgram("compactor").string();
  const fs::path outFile = root / "stdout", errFile = root / "stderr";

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  // Only the read end may reach the child. If the child inherited the write end too, it would hold
  // its own input open and never see it end.
  SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  HANDLE out = OpenForChild(outFile);
  HANDLE err = OpenForChild(errFile);
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot open the transcripts");

  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = readEnd;
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION process{};
  // The quotes keep a program path with blanks in it together as the child's first argument.
  std::string commandLine = "\"" + program + "\"";
  std::string block = EnvironmentBlock(environment);
  BOOL started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                block.data(), filesDir.string().c_str(), &start, &process);
  // The child has its own copies of these three by now. With the read end closed here, a write to
  // a child that has ended fails instead of waiting for a reader.
  CloseHandle(readEnd);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) {
    CloseHandle(writeEnd);
    throw std::runtime_error("CreateProcess failed for " + program + " (error " +
                             std::to_string(GetLastError()) + ")");
  }

  // The program may end before it has read every answer; that is no error here.
  size_t written = 0;
  // A write may take fewer bytes than offered, so the loop goes on from `written`. The child's
  // output goes to files, so it cannot stall on a full output pipe while it is being fed.
  while (written < answers.size()) {
    DWORD n = 0;
    if (!WriteFile(writeEnd, answers.data() + written, static_cast<DWORD>(answers.size() - written), &n,
                   nullptr) ||
        n == 0)
      break;
    written += n;
  }
  // Closing the last write end is what gives the child end of input after the final answer.
  CloseHandle(writeEnd);

  DWORD code = 0;
  if (WaitForSingleObject(process.hProcess, kRunTimeLimitMs) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess only asks for the end; waiting here makes sure the process is gone before
    // its output files are read.
    WaitForSingleObject(process.hProcess, INFINITE);
    ADD_FAILURE() << "compactor did not end within the time limit";
    // The mask below turns this into 255, the same status an exit(-1) gives.
    code = static_cast<DWORD>(-1);
  } else {
    GetExitCodeProcess(process.hProcess, &code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  RunResult result;
  result.out = ReadWholeFile(outFile);
  result.err = ReadWholeFile(errFile);
  // exit(-1) is the code 0xFFFFFFFF here; its low byte is what Linux reports.
  result.status = static_cast<int>(code & 0xFF);
  return result;
}

// Starts nothing and ignores its arguments; the result is an empty list.
std::vector<std::string> ReadFaults(const WorkFolder&, const std::vector<std::string>&, long long,
                                    long long) {
  return {};
}

FifoWriter::FifoWriter(const WorkFolder&, const std::string&, const std::string&, const std::string&)
    : child(-1) {
  // An object whose constructor throws is never destroyed, so the defaulted destructor has no
  // child to deal with.
  throw std::runtime_error(FifosUnavailable());
}
FifoWriter::~FifoWriter() = default;

FifoReader::FifoReader(const WorkFolder& folder, const std::string&, const std::string& copyName)
    : work(folder), copy(copyName), child(-1) {
  throw std::runtime_error(FifosUnavailable());
}
FifoReader::~FifoReader() = default;
std::string FifoReader::received() { return work.read(copy); }

}  // namespace compactor_test
