// The host's start of a program and the end of its run, in this order:
// "/advanced", "/version", the console, a note to the debug output, main,
// the exit prompt and the clean-up.
#include <atomic>
#include <string>

#include "host/console_host.h"
#include "host/debug_heap.h"
#include "host/host_start.h"
#include "platform/console.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/system_info.h"
#include "vx/host.h"

namespace {

std::atomic<int> leakMessageShown{0};
// Constant-initialized, so a registration made while the program starts
// finds it ready.
std::atomic<HostHook> sessionDisplayHook{nullptr};

// The status of a run whose start-up failed, that of a fatal error (-1).
constexpr int kStartUpFailedStatus = 255;

constexpr int kAdvancedHeapFlags = kHeapTrackAllocations | kHeapCheckAlways | kHeapLeakCheckAtExit;

constexpr const char* kSymbolNote =
    "ZIZAR: the \"no matching symbolic information\"messages\n"
    "       are normal and nothing to worry about.\n";

// The debug heap's dump client: the first leaked block shows the box.
void LeakReportHook(const void*, std::size_t) {
  if (leakMessageShown.exchange(1) != 0) return;
  platform::MessageBoxStyle style;
  style.icon = platform::MessageBoxIcon::Warning;
  platform::ShowMessageBox("Memory leaks detected!  View debugger output log for details.",
                           "ZIZar application", style);
}

void FinishRun() {
  PromptForExit();
  CloseConsoleHost();
}

}  // namespace

void SetSessionDisplayHook(HostHook hook) { sessionDisplayHook = hook; }

std::string CommandTail(int argc, char** argv) {
  std::string commandTail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandTail += ' ';
    commandTail += argv[i];
  }
  return commandTail;
}

int RunConsoleHost(const std::string& commandTail, int (*programMain)()) {
  // Whatever is written first (the "/version" text, a set-up failure's box
  // on a redirected standard error) ends its lines as all later output does.
  platform::SetStandardStreamLineEnds();
  if (commandTail == "/advanced") {
    SetDebugHeapDumpClient(LeakReportHook);
    SetDebugHeapFlags(kAdvancedHeapFlags);
  }
  // The on-screen graphics window and the windowed message boxes, when the
  // program draws and the session has a display.
  if (HostHook hook = sessionDisplayHook.load()) hook();
  if (commandTail == "/version") {
    ShowLibraryInfo();
    return 0;
  }
  programInstance = platform::ProgramImageStart();
  if (!SetUpConsole()) {
    platform::MessageBoxStyle style;
    style.icon = platform::MessageBoxIcon::Warning;
    platform::ShowMessageBox("ZIZar environment cannot initialize properly.  The program cannot run.",
                             "ZIZar application", style);
    // Not 0: a script must not take the work for done.
    return kStartUpFailedStatus;
  }
  platform::WriteDebugOutput(kSymbolNote);
  BeginClientBlocks();
  int status = 0;
  try {
    status = programMain();
  } catch (...) {
    EndClientBlocks();
    FinishRun();
    throw;
  }
  EndClientBlocks();
  FinishRun();
  // main's result is the process's exit status, so that make, CI jobs and
  // shells see a failing program fail.
  return status;
}
