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

// `ownedByWindow`: the graphics window's own box (asked for on the window
// thread, by a menu command): CloseWindowOwnedDialogs closes it, and none
// opens after that.
void RunMessageDialog(const std::string& text, const std::string& title, MessageBoxIcon icon,
                      bool ownedByWindow = false);

// On the window thread, as the graphics window goes: closes every dialog
// the window owns (its message boxes, the save chooser and its questions),
// so that their loops end, and lets no owned box open until
// AllowWindowOwnedDialogs. Boxes other threads asked for stay.
void CloseWindowOwnedDialogs();
void AllowWindowOwnedDialogs();

}  // namespace platform::fltk
