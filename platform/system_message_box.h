// The message box as the system shows it when no windowed presenter is
// installed: on the controlling terminal here, the system's own message box
// on Windows, and how the standard streams look to the box rule.
// message_box.cpp calls them; each system has its own form.
#pragma once

#include <string>

#include "platform/message_box.h"

namespace platform::detail {

// Shows the box and waits until it is closed; false when the system has no
// place to show it (no controlling terminal), and the caller writes the text
// to standard error instead.
bool ShowSystemMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style);

// What a standard stream (0 input, 1 output, 2 error) leads to, as the box
// rule (SomeoneCanAnswerBoxes) needs it.
enum class StreamEnd {
  Terminal,    // a terminal; on Windows the console
  PipeOrFile,  // a pipe, a socket, a file: a program or a log reads it
  Nowhere,     // closed, or a device such as the null device
};
StreamEnd StandardStreamEnd(int stream);

// True when the program has a terminal of its own even if no standard stream
// leads to it: a controlling terminal, on Windows a console.
bool HasTerminal();

}  // namespace platform::detail
