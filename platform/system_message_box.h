// The message box as the system shows it when no windowed presenter is
// installed: on the controlling terminal here, the system's own message box
// on Windows. message_box.cpp calls it; each system has its own form.
#pragma once

#include <string>

#include "platform/message_box.h"

namespace platform::detail {

// Shows the box and waits until it is closed; false when the system has no
// place to show it (no controlling terminal, no interactive console), and the
// caller writes the text to standard error instead.
bool ShowSystemMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style);

}  // namespace platform::detail
