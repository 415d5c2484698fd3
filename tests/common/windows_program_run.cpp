#include "windows_program_run.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace windows_run {
namespace {

// One argument as the C runtime reads it back: in double quotes when it is
// empty or holds blanks or quotes; a quote is escaped, and so are the
// backslashes just before a quote or the closing one.
std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are held back until the next character shows whether they need doubling. One
    // backslash before a quote gives 2 * 1 + 1 = 3, read back as one backslash and a literal
    // quote; before any other character they stay as they are.
    if (c == '"') backslashes = 2 * backslashes + 1;
    quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Trailing backslashes are doubled, or the last one would escape the closing quote.
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

// For a bare name find gives npos, and substr then returns the whole entry.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Windows ignores case in variable names, so a change to Path must replace PATH. The casts keep
// toupper away from negative values.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// This process's environment with the changes applied, as one block.
std::string EnvironmentBlock(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  char* present = GetEnvironmentStringsA();
  // The block is a run of zero-terminated strings closed by an empty one, which ends the loop.
  for (const char* entry = present; entry && *entry; entry += std::strlen(entry) + 1)
    entries.push_back(entry);
  if (present) FreeEnvironmentStringsA(present);
  for (const std::string& change : changes) {
    const std::string name = NameOf(change);
    // The old entry goes in either case, so a change that sets a variable cannot leave it there
    // twice.
    std::erase_if(entries, [&](const std::string& entry) { return SameName(NameOf(entry), name); });
    if (change.find('=') != std::string::npos) entries.push_back(change);
  }
  std::string block;
  for (const std::string& entry : entries) {
    block += entry;
    block += '\0';
  }
  block += '\0';
  return block;
}

// A pipe read to its end, or a pipe given its bytes, on a thread of its own.
// Win32 threads rather than std::thread: a transfer that is still blocked
// once the child has ended can then be cancelled (below).
struct PipeTransfer {
  HANDLE pipe;
  std::string* into;        // reading: the bytes read
  const std::string* from;  // writing: the bytes to write
  HANDLE thread = nullptr;
};

DWORD WINAPI Transfer(void* argument) {
  auto& transfer = *static_cast<PipeTransfer*>(argument);
  if (transfer.into) {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(transfer.pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
      transfer.into->append(buffer, n);
  } else {
    // The program may end before it has read every byte; that is no error.
    const std::string& bytes = *transfer.from;
    std::size_t written = 0;
    while (written < bytes.size()) {
      DWORD n = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 16));
      if (!WriteFile(transfer.pipe, bytes.data() + written, chunk, &n, nullptr) || n == 0) break;
      written += n;
    }
  }
  CloseHandle(transfer.pipe);
  return 0;
}

bool StartTransfer(PipeTransfer& transfer) {
  transfer.thread = CreateThread(nullptr, 0, Transfer, &transfer, 0, nullptr);
  return transfer.thread != nullptr;
}

// A pipe ends when every process holding its other end has closed it, and
// the child is not the only one that may: a process it started (under Wine
// the desktop process, when the child is the first to need one) can inherit
// its standard handles and keep them for good. Once the child has ended,
// what it wrote is in the pipe: a transfer gets a moment to take it and is
// then cancelled rather than waited for.
void FinishTransfer(PipeTransfer& transfer) {
  if (!transfer.thread) return;
  if (WaitForSingleObject(transfer.thread, 2000) != WAIT_OBJECT_0) {
    CancelSynchronousIo(transfer.thread);
    WaitForSingleObject(transfer.thread, INFINITE);
  }
  CloseHandle(transfer.thread);
  transfer.thread = nullptr;
}

}  // namespace

std::string CommandLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = Quoted(program);
  for (const std::string& argument : arguments) line += " " + Quoted(argument);
  return line;
}

ProgramOutcome RunProgram(const ProgramLaunch& launch) {
  ProgramOutcome outcome;
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr, errRead = nullptr,
         errWrite = nullptr;
  if (!CreatePipe(&inRead, &inWrite, &inherit, 0) || !CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      !CreatePipe(&errRead, &errWrite, &inherit, 0)) {
    outcome.failure = "CreatePipe failed";
    return outcome;
  }
  // Only the child's ends are inherited.
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = inRead;
  start.hStdOutput = outWrite;
  start.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const std::string program = launch.program.string();
  std::string commandLine = CommandLine(program, launch.arguments);
  std::string block = EnvironmentBlock(launch.environment);
  const std::string folder = launch.folder.string();
  const BOOL started =
      CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                     block.data(), folder.empty() ? nullptr : folder.c_str(), &start, &process);
  const DWORD startError = GetLastError();
  CloseHandle(inRead);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    CloseHandle(inWrite);
    CloseHandle(outRead);
    CloseHandle(errRead);
    outcome.failure = "CreateProcess failed for " + program + " (error " + std::to_string(startError) + ")";
    return outcome;
  }

  PipeTransfer output{outRead, &outcome.out, nullptr};
  PipeTransfer error{errRead, &outcome.err, nullptr};
  PipeTransfer input{inWrite, nullptr, &launch.input};
  for (PipeTransfer* transfer : {&output, &error, &input}) {
    if (!StartTransfer(*transfer)) {
      TerminateProcess(process.hProcess, 1);
      CloseHandle(transfer->pipe);
    }
  }

  const DWORD limit = static_cast<DWORD>(launch.limit.count());
  outcome.finished = WaitForSingleObject(process.hProcess, limit) == WAIT_OBJECT_0;
  if (!outcome.finished) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  outcome.exitCode = code;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  FinishTransfer(input);
  FinishTransfer(output);
  FinishTransfer(error);
  return outcome;
}

}  // namespace windows_run
