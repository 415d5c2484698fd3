// The windowed form of the message box, drawn with FLTK.
//
// Installed as the windowed presenter of platform/message_box.h. A box asked
// for on any thread is shown by the graphics window thread while that runs
// (one box at a time, the others wait their turn); with no window thread the
// calling thread shows it and runs FLTK's loop itself until it is closed.
// Without an X display the presenter declines and the terminal form is used.
#pragma once

namespace platform::fltk {

// Installs the presenter when an X display can be opened; returns whether
// it did. Safe to call more than once.
bool InstallFltkMessageBoxes();

}  // namespace platform::fltk
