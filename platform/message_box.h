// The modal message box: a text, a title, an icon, one OK button.
//
// Two forms sit behind this one call. The terminal form shows the box on the
// controlling terminal and waits for Enter; without a terminal it writes the
// title and text to standard error and goes on. A windowed form (an on-screen
// dialog) can be installed by the graphics window and then takes precedence.
#pragma once

#include <string>

namespace platform {

enum class MessageBoxIcon { None, Error, Warning, Information };

struct MessageBoxStyle {
  MessageBoxIcon icon = MessageBoxIcon::None;
  // The caller has already written the text to the console (as a fatal
  // error does), so the standard-error fallback adds nothing.
  bool textAlreadyOnConsole = false;
};

// Shows the box and returns when the user has closed it.
void ShowMessageBox(const std::string& text, const std::string& title, MessageBoxStyle style);

// A windowed presenter; returns false when it could not show the box, and the
// terminal form is used instead. Pass nullptr to remove it.
using MessageBoxPresenter = bool (*)(const std::string& text, const std::string& title,
                                     MessageBoxStyle style);
void SetWindowedMessageBoxPresenter(MessageBoxPresenter presenter);

// Where the terminal form goes. Automatic: the controlling terminal when
// there is one, else standard error. Tests pin it to standard error so that a
// developer's terminal never waits on a box.
enum class MessageBoxTerminal { Automatic, StandardErrorOnly };
void SetMessageBoxTerminal(MessageBoxTerminal where);

}  // namespace platform
