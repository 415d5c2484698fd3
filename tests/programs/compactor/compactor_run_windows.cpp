// Runs of the compactor on Windows, through the suites' one runner of
// programs (windows_program_run.h): the answers on a pipe, the outputs read
// from pipes. Windows has no FIFOs, and no preloading for the read-failure
// injector: the tests that need them skip.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "compactor_run.h"
#include "test_paths.h"
#include "windows_program_run.h"

namespace compactor_test {

// Runs the compactor on Windows for the tests: run and command both go through launch, which
// builds a ProgramLaunch, has it run and turns the outcome into a RunResult. What Windows lacks is
// answered in two ways. The Unavailable functions return a non-empty reason, so a test that finds
// it not empty can skip with that text. The limited and interrupted runs and the FIFO constructors
// throw, while the fault builders return an empty environment.
std::string FifosUnavailable() { return "Windows has no FIFOs"; }
std::string ReadFaultsUnavailable() { return "the read-failure injector needs LD_PRELOAD"; }
std::string ThreadFaultsUnavailable() { return "the thread-start injector needs LD_PRELOAD"; }
std::string FileSizeLimitsUnavailable() { return "Windows has no file size limit"; }
std::string AddressSpaceLimitsUnavailable() { return "Windows has no address space limit"; }
std::string MemoryFaultsUnavailable() { return "the memory-request injector needs LD_PRELOAD"; }

RunResult WorkFolder::run(const std::string& answers, const std::vector<std::string>& environment) const {
  return launch({}, answers, environment, RunControl{});
}

RunResult WorkFolder::command(const std::vector<std::string>& arguments, const std::string& input) const {
  return launch(arguments, input, {}, RunControl{});
}

// The RunControl is unnamed because nothing here acts on it. The status is cut to its low byte, so
// an exit code of 0xFFFFFFFF becomes 255, the value the tests expect after a fatal error.
RunResult WorkFolder::launch(const std::vector<std::string>& arguments, const std::string& answers,
                             const std::vector<std::string>& environment, RunControl) const {
  windows_run::ProgramLaunch request;
  request.program = BuiltProgram("compactor");
  request.arguments = arguments;
  request.input = answers;
  request.folder = filesDir;
  request.environment = environment;
  const windows_run::ProgramOutcome outcome = windows_run::RunProgram(request);
  // Checked before anything else is read from the outcome; the exception ends the test instead of
  // handing it an empty result to compare.
  if (!outcome.failure.empty()) throw std::runtime_error(outcome.failure);
  RunResult result;
  result.out = outcome.out;
  result.err = outcome.err;
  // ADD_FAILURE marks the test as failed but lets it go on, so the caller still gets the output
  // caught so far. The exit code is not read on this path.
  if (!outcome.finished) {
    ADD_FAILURE() << "compactor did not end within the time limit";
    return result;
  }
  // exit(-1) is the code 0xFFFFFFFF here; its low byte is what Linux reports.
  result.status = static_cast<int>(outcome.exitCode & 0xFF);
  return result;
}

// Throwing keeps a test from passing on a run that had no limit at all.
RunResult WorkFolder::runWithFileSizeLimit(const std::string&, long long) const {
  throw std::runtime_error("file size limits are Linux's");
}

RunResult WorkFolder::runWithAddressSpaceLimit(const std::string&, const std::vector<std::string>&,
                                               long long) const {
  throw std::runtime_error("address space limits are Linux's");
}

RunResult WorkFolder::runInterrupted(const std::string&, int, const std::function<bool()>&,
                                     const std::vector<std::string>&) const {
  throw std::runtime_error("signals are Linux's");
}

// An empty list adds no variables, so a run given it would meet no faults: callers have to ask
// ReadFaultsUnavailable first.
std::vector<std::string> ReadFaults(const WorkFolder&, const std::vector<std::string>&, long long,
                                    long long) {
  return {};
}

std::vector<std::string> ThreadStartFaults(int) { return {}; }
std::vector<std::string> MemoryFaults(long long) { return {}; }

// The constructor always throws, so no object comes to exist and neither end nor the destructor is
// ever reached.
FifoWriter::FifoWriter(const WorkFolder&, const std::string&, const std::string&, const std::string&, bool)
    : child(-1) {
  throw std::runtime_error(FifosUnavailable());
}
FifoWriter::~FifoWriter() = default;
void FifoWriter::end() {}

FifoReader::FifoReader(const WorkFolder& folder, const std::string&, const std::string& copyName)
    : work(folder), copy(copyName), child(-1) {
  throw std::runtime_error(FifosUnavailable());
}
FifoReader::~FifoReader() = default;
std::string FifoReader::received() { return work.read(copy); }

}  // namespace compactor_test
