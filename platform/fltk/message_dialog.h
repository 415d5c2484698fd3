// One modal message box drawn with FLTK: an icon, the text, an OK button.
//
// Run it on the thread that runs FLTK's loop right now, holding Fl::lock().
// It returns when the user has closed the box (OK, Enter, Space or Escape).
// Unlike FLTK's own fl_message, several can be open at once, so a box
// shown from inside another box's loop is not lost.
#pragma once

#include <string>

#include "platform/message_box.h"

namespace platform::fltk {

void RunMessageDialog(const std::string& text, const std::string& title, MessageBoxIcon icon);

}  // namespace platform::fltk
