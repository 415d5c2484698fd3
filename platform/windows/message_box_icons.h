// The system's icon for each of the library's message box icons, for the
// boxes of the console (system_message_box.cpp) and of the graphics window.
#pragma once

#include <windows.h>

#include "platform/message_box.h"

namespace platform::win32 {

inline UINT MessageBoxIconStyle(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error: return MB_ICONHAND;
    case MessageBoxIcon::Warning: return MB_ICONWARNING;
    case MessageBoxIcon::Information: return MB_ICONINFORMATION;
    case MessageBoxIcon::None: break;
  }
  return 0;
}

}  // namespace platform::win32
