// The system's own message box. It is shown when the program's standard error
// is the interactive console; with standard error redirected (a pipe, a file)
// the caller writes the text there instead, as the terminal form does without
// a terminal, so that transcripts are the same on every system.
#include <windows.h>

#include "platform/system_message_box.h"
#include "platform/windows/message_box_icons.h"

namespace platform::detail {
namespace {

bool StandardErrorIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace

bool ShowSystemMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style) {
  if (!StandardErrorIsConsole()) return false;
  UINT type = MB_OK | MB_SETFOREGROUND | win32::MessageBoxIconStyle(style.icon);
  return MessageBoxA(nullptr, text.c_str(), title.c_str(), type) != 0;
}

}  // namespace platform::detail
