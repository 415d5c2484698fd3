// A compactor killed in the middle of a command leaves no temporary file
// behind: the system removes its temporary files with their last handle.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "compactor_run.h"
#include "test_paths.h"
#include "windows_program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::size_t FilesIn(const fs::path& folder) {
  std::error_code error;
  std::size_t count = 0;
  for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
       it.increment(error))
    ++count;
  return count;
}

// A named pipe that sends a few bytes to the first reader and then keeps it
// waiting: an input that cannot be read twice, so compression copies it into
// a temporary file first, and never finishes.
class StalledPipe {
 public:
  explicit StalledPipe(const std::string& name) {
    pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                            nullptr);
    writer = std::thread([this] {
      if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
      DWORD written = 0;
      WriteFile(pipe, "some bytes to keep", 18, &written, nullptr);
      while (!done) std::this_thread::sleep_for(10ms);
    });
  }
  ~StalledPipe() {
    done = true;
    writer.join();
    CloseHandle(pipe);
  }
  bool made() const { return pipe != INVALID_HANDLE_VALUE; }

 private:
  HANDLE pipe = INVALID_HANDLE_VALUE;
  std::atomic<bool> done{false};
  std::thread writer;
};

TEST(KilledRun, LeavesNoTemporaryFile) {
  compactor_test::WorkFolder work;
  const fs::path temporary = work.files() / "temporary";
  fs::create_directories(temporary);
  const std::string pipeName = "\\\\.\\pipe\\vx_killed_run_" + std::to_string(GetCurrentProcessId());
  StalledPipe input(pipeName);
  ASSERT_TRUE(input.made());

  // The temporary file shows in its folder while the run holds it.
  std::atomic<bool> running{true};
  std::atomic<bool> seen{false};
  std::thread watch([&] {
    while (running && !seen) {
      if (FilesIn(temporary) > 0) seen = true;
      std::this_thread::sleep_for(20ms);
    }
  });
  windows_run::ProgramLaunch launch;
  launch.program = BuiltProgram("compactor");
  launch.input = "C\n" + pipeName + "\nout.huf\n";
  launch.folder = work.files();
  launch.environment = {"TMPDIR=" + temporary.string()};
  launch.limit = 5s;  // then the runner ends it, as a kill does
  const windows_run::ProgramOutcome outcome = windows_run::RunProgram(launch);
  running = false;
  watch.join();
  ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
  EXPECT_FALSE(outcome.finished) << outcome.out << outcome.err;
  ASSERT_TRUE(seen) << "no temporary file was made: " << outcome.out << outcome.err;
  // Removed by the system once the killed process's handles are gone.
  for (int waited = 0; waited < 100 && FilesIn(temporary) > 0; ++waited) std::this_thread::sleep_for(20ms);
  EXPECT_EQ(FilesIn(temporary), 0u);
}

}  // namespace
