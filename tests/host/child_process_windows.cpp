// Children on Windows: on pipes through the suites' runner of programs.
#include <climits>
#include <stdexcept>

#include "child_process.h"
#include "test_paths.h"
#include "windows_program_run.h"

namespace hosttest {

std::string ProgramPath(const std::string& name) { return BuiltProgram(name).string(); }

// abort() ends a process with the code 3 on Windows.
constexpr int kAbortCode = 3;
// The status of a child that was ended at the time limit.
constexpr int kUnfinished = INT_MIN;

bool ExitedWith(const ChildResult& run, int code) {
  return run.status != kUnfinished && (run.status & 0xFF) == (code & 0xFF);
}

bool Aborted(const ChildResult& run) { return run.status == kAbortCode; }

std::string TracingUnavailable() {
  return "the tracer is Linux's ptrace; no debugger runs the child on Windows";
}

ChildResult RunOnPipes(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& input, bool traced) {
  if (traced) throw std::runtime_error(TracingUnavailable());
  windows_run::ProgramLaunch launch;
  launch.program = program;
  launch.arguments = arguments;
  launch.input = input;
  launch.limit = std::chrono::seconds(60);  // a child that hangs fails its test, not the suite
  const windows_run::ProgramOutcome outcome = windows_run::RunProgram(launch);
  if (!outcome.failure.empty()) throw std::runtime_error(outcome.failure);
  ChildResult result;
  result.out = outcome.out;
  result.err = outcome.err;
  result.status = outcome.finished ? static_cast<int>(outcome.exitCode) : kUnfinished;
  return result;
}

}  // namespace hosttest
