// The end of a run: the exit prompt and the once-only clean-up, with the
// steps that the graphics library adds through its hooks.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "host/console_host.h"
#include "host/host_start.h"
#include "platform/console.h"
#include "platform/console_reads.h"
#include "platform/message_box.h"

namespace {

std::atomic<HostHook> exitPromptHook{nullptr};
std::atomic<HostHook> cleanupHook{nullptr};
std::atomic<int> cleanupDone{0};
std::atomic<bool> cleanupFinished{false};
std::atomic<bool> exitPromptShown{false};

}  // namespace

void SetExitPromptHook(HostHook hook) { exitPromptHook = hook; }
void SetCleanupHook(HostHook hook) { cleanupHook = hook; }

void PromptForExit() {
  constexpr const char* kExitPrompt = "Press [Enter] to exit";
  exitPromptShown = true;
  SetConsoleTitleText(kExitPrompt);
  if (HostHook hook = exitPromptHook.load()) hook();
  // The title alone does not show everywhere (terminal multiplexers, text
  // consoles): on a terminal the prompt also stands where the cursor is.
  std::cout << std::flush;
  platform::ShowConsolePrompt(kExitPrompt);
  // Only what the stream itself holds is dropped; a line typed ahead and
  // still waiting in the terminal ends the wait at once.
  platform::DropBufferedInput();
  {
    platform::ConsoleReadScope waiting;
    std::getchar();
  }
  platform::ClearConsolePrompt();
}

void PromptForExitOnOwnConsole() {
  // A message the person has closed a box on has been read: a fatal error's
  // box then ends the program, as it does everywhere.
  if (exitPromptShown || cleanupDone != 0 || platform::ABoxWasAnswered() || !platform::ConsoleIsOwnAlone())
    return;
  PromptForExit();
}

void CloseConsoleHost() {
  // The entry and the control event thread may both get here; the exchange
  // lets exactly one of them run the clean-up.
  if (cleanupDone.exchange(1) != 0) return;
  std::cout << '\n' << std::flush;
  if (HostHook hook = cleanupHook.load()) hook();
  platform::ReleaseConsole();
  cleanupFinished = true;
}

void WaitForConsoleHostClosed(int milliseconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!cleanupFinished && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
