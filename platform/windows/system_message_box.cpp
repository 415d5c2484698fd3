// The system's own message box, and the standard streams as the box rule of
// message_box.cpp sees them. The console counts as the terminal: a program
// started from the desktop without one, and without redirected streams, still
// shows its boxes, while pipes and files get the text alone, as on Linux.
#include <windows.h>

#include "platform/system_message_box.h"
#include "platform/windows/message_box_icons.h"

namespace platform::detail {

bool ShowSystemMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style) {
  UINT type = MB_OK | MB_SETFOREGROUND | win32::MessageBoxIconStyle(style.icon);
  return MessageBoxA(nullptr, text.c_str(), title.c_str(), type) != 0;
}

StreamEnd StandardStreamEnd(int stream) {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE handle = GetStdHandle(which[static_cast<unsigned>(stream) % 3]);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return StreamEnd::Nowhere;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) return StreamEnd::Terminal;
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE:
    case FILE_TYPE_DISK: return StreamEnd::PipeOrFile;
    default: return StreamEnd::Nowhere;  // the null device, or nothing known
  }
}

bool HasTerminal() { return GetConsoleWindow() != nullptr; }

}  // namespace platform::detail
