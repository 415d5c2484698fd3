// The program's console: the terminal it runs in, or the Win32 console (see
// platform/console.h), and the console services the graphics library uses.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "host/console_host.h"
#include "host/host_start.h"
#include "platform/console.h"
#include "platform/console_control.h"
#include "platform/console_reads.h"
#include "platform/debug_output.h"
#include "platform/interrupted_file.h"
#include "platform/message_box.h"
#include "platform/system_info.h"

void* programInstance = nullptr;
ConsoleWindowId consoleWindow = 0;

namespace {

constexpr int kConsoleColumns = 80;
constexpr int kConsoleHistoryRows = 2000;  // the NT family's history; 50 elsewhere
constexpr int kConsoleOlderHistoryRows = 50;
constexpr int kConsoleFirstRows = 25;
constexpr std::size_t kTitleBufferSize = 399;  // the title reader's buffer, its zero included

std::mutex titleLock;
std::string consoleTitle;  // the title the host last set

void ShowSetUpFailure(const char* text, platform::MessageBoxIcon icon) {
  platform::MessageBoxStyle style;
  style.icon = icon;
  platform::ShowMessageBox(text, "ZIZar application", style);
}

// Runs on the control event thread; the process ends after it returns.
void ConsoleControlHandler(platform::ConsoleControlEvent) {
  // A partial output must not pass for a whole one.
  platform::RemoveInterruptedFile();
  // The person asked the program to end: a box of the clean-up (a tear-down
  // that found the window thread held by an open box) must not stop that.
  platform::EndingTheProgram ending;
  CloseConsoleHost();
  // If the main thread's clean-up is under way, let it give the terminal
  // back before the process ends.
  WaitForConsoleHostClosed(3000);
}

}  // namespace

bool SetUpConsole() {
  if (!platform::AttachConsole()) {
    ShowSetUpFailure("Can't create console window.", platform::MessageBoxIcon::None);
    return false;
  }
  // After the console's own release at exit, so it runs before that.
  std::atexit(PromptForExitOnOwnConsole);
  // No window id is no failure here: many terminals do not announce one.
  consoleWindow = FindConsoleWindow();
  if (platform::ConsoleIsTerminal()) {
    int rows = 0;
    int columns = 0;
    if (platform::ReadConsoleSize(rows, columns)) {
      platform::SetConsoleColors();
      platform::SetConsoleBufferSize(kConsoleColumns,
                                     IsNtPlatform(0) ? kConsoleHistoryRows : kConsoleOlderHistoryRows,
                                     kConsoleFirstRows);
    } else {
      ReportApiFailure("GetConsoleScreenBufferInfo");
    }
  }
  platform::SaveConsoleTitle();
  SetConsoleTitleText("VX240 C++ Program");
  if (!platform::SetConsoleLineInput()) ReportApiFailure("SetConsoleMode");
  try {
    platform::StartConsoleControlThread(ConsoleControlHandler);
    platform::MakeStandardStreamsUnbuffered();
    FitConsoleWindow(20);
  } catch (...) {
    ShowSetUpFailure("Critsec failed for TeeThread.  We're exiting.", platform::MessageBoxIcon::Error);
    platform::ReleaseConsole();
    return false;
  }
  return true;
}

ConsoleWindowId FindConsoleWindow() { return platform::FindConsoleWindowId(); }

void FitConsoleWindow(int rows) {
  if (!platform::ConsoleIsTerminal()) return;
  int shownRows = 0;
  int columns = 0;
  if (!platform::ReadConsoleSize(shownRows, columns)) {
    ReportApiFailure("GetConsoleWindowInfo");
    return;
  }
  if (!platform::ShowConsoleRows(rows)) ReportApiFailure("SetConsoleWindowInfo");
}

bool IsConsoleReadPending() { return platform::IsConsoleReadInProgress() && !platform::ConsoleInputReady(); }

void SetConsoleTitleText(const std::string& title) {
  {
    std::lock_guard<std::mutex> hold(titleLock);
    consoleTitle = title.substr(0, kTitleBufferSize - 1);
  }
  platform::WriteConsoleTitle(title);
}

std::string GetConsoleTitleText() {
  std::lock_guard<std::mutex> hold(titleLock);
  return consoleTitle;
}

bool IsNtPlatform(int requireVersion4) {
  int major = 0;
  int minor = 0;
  platform::ReadSystemVersion(major, minor);
  char line[64];
  int used =
      std::snprintf(line, sizeof line, "%s version: %d.%d\n", platform::SystemVersionName(), major, minor);
  platform::WriteDebugOutput(std::string_view(line, static_cast<std::size_t>(used)));
  return requireVersion4 == 0;
}

void ReportApiFailure(const char* name) {
  std::string reason = platform::LastFailureText();  // before anything here can change it
  std::string report = "ZIZAR: (FAIL)";
  report += name;
  report += ": ";
  report += reason;
  report += '\n';
  platform::WriteDebugOutput(report);
}
