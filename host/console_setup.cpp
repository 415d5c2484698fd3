// The program's console on this platform: the terminal it runs in (see
// platform/console.h), and the console services the graphics library uses.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/utsname.h>
#include <system_error>

#include "host/console_host.h"
#include "host/host_start.h"
#include "platform/console.h"
#include "platform/console_control.h"
#include "platform/console_reads.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"

void* programInstance = nullptr;
ConsoleWindowId consoleWindow = 0;

namespace {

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
  // No window id is no failure here: many terminals do not announce one.
  consoleWindow = FindConsoleWindow();
  if (platform::ConsoleIsTerminal()) {
    int rows = 0;
    int columns = 0;
    if (platform::ReadConsoleSize(rows, columns)) {
      platform::SetConsoleColors();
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

ConsoleWindowId FindConsoleWindow() {
  const char* announced = std::getenv("WINDOWID");
  if (!announced || *announced < '0' || *announced > '9') return 0;
  char* end = nullptr;
  unsigned long id = std::strtoul(announced, &end, 0);
  return *end == '\0' ? id : 0;
}

void FitConsoleWindow(int) {
  if (!platform::ConsoleIsTerminal()) return;
  int rows = 0;
  int columns = 0;
  if (!platform::ReadConsoleSize(rows, columns)) ReportApiFailure("GetConsoleWindowInfo");
}

bool IsConsoleReadPending() {
  return platform::IsConsoleReadInProgress() && !platform::ConsoleInputReady();
}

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
  utsname system{};
  int major = 0;
  int minor = 0;
  if (::uname(&system) == 0) std::sscanf(system.release, "%d.%d", &major, &minor);
  char line[64];
  int used = std::snprintf(line, sizeof line, "Kernel version: %d.%d\n", major, minor);
  platform::WriteDebugOutput(std::string_view(line, static_cast<std::size_t>(used)));
  return requireVersion4 == 0;
}

void ReportApiFailure(const char* name) {
  int error = errno;  // before anything here can change it
  std::string reason = std::system_category().message(error);
  std::string report = "ZIZAR: (FAIL)";
  report += name;
  report += ": ";
  report += reason;
  report += '\n';
  platform::WriteDebugOutput(report);
}
