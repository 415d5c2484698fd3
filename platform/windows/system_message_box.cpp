// The system's own message box. It is shown when the program's standard error
// is the interactive console; with standard error redirected (a pipe, a file)
// the caller writes the text there instead, as the terminal form does without
// a terminal, so that transcripts are the same on every system.
#include <windows.h>

#include "platform/system_message_box.h"

namespace platform::detail {
namespace {

UINT IconStyle(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error: return MB_ICONHAND;
    case MessageBoxIcon::Warning: return MB_ICONWARNING;
    case MessageBoxIcon::Information: return MB_ICONINFORMATION;
    case MessageBoxIcon::None: break;
  }
  return 0;
}

bool StandardErrorIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace

bool ShowSystemMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style) {
  if (!StandardErrorIsConsole()) return false;
  UINT type = MB_OK | MB_SETFOREGROUND | IconStyle(style.icon);
  return MessageBoxA(nullptr, text.c_str(), title.c_str(), type) != 0;
}

}  // namespace platform::detail
