// Console control events on Windows: the system calls the handler on a
// thread of its own for each event; after it the default handling ends the
// process.
#include "platform/console_control.h"

#include <windows.h>

#include <atomic>
#include <system_error>

namespace platform {
namespace {

std::atomic<ConsoleControlHandler> controlHandler{nullptr};

BOOL WINAPI OnControlEvent(DWORD type) {
  ConsoleControlEvent event;
  switch (type) {
    case CTRL_C_EVENT: event = ConsoleControlEvent::CtrlC; break;
    case CTRL_BREAK_EVENT: event = ConsoleControlEvent::CtrlBreak; break;
    case CTRL_CLOSE_EVENT: event = ConsoleControlEvent::Close; break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: event = ConsoleControlEvent::Shutdown; break;
    default: return FALSE;
  }
  if (ConsoleControlHandler handler = controlHandler.load()) handler(event);
  return FALSE;  // the default handling follows: the process ends
}

}  // namespace

void StartConsoleControlThread(ConsoleControlHandler handler) {
  controlHandler = handler;
  if (!SetConsoleCtrlHandler(OnControlEvent, TRUE)) {
    controlHandler = nullptr;
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "SetConsoleCtrlHandler");
  }
}

}  // namespace platform
