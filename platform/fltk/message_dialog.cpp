/*
 * Shows a modal message box and runs a nested event loop until the box is hidden. RunMessageDialog
 * measures the text first and derives the positions of icon, text and button from it, then waits
 * until shown() turns false, which the button's callback or CloseWindowOwnedDialogs brings about.
 * Two pieces of window-thread state link the functions: the set of boxes that the closing sweep
 * must spare, and the flag that keeps owned boxes from opening until AllowWindowOwnedDialogs
 * clears it.
 */
#include "platform/fltk/message_dialog.h"

namespace platform::fltk {
// Named before the FLTK headers bring in Xlib, whose None macro hides the
// enumerator.
constexpr MessageBoxIcon kNoIcon = MessageBoxIcon::None;
}  // namespace platform::fltk

#include <FL/Fl.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/fltk/fltk_thread.h"

namespace platform::fltk {
namespace {

constexpr int kMargin = 14;
constexpr int kIconSize = 40;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;
constexpr int kTextWidthLimit = 560;
constexpr Fl_Font kTextFont = FL_HELVETICA;
constexpr Fl_Fontsize kTextSize = 14;

// The stop sign, the warning triangle or the information disc.
class MessageIcon : public Fl_Widget {
 public:
  MessageIcon(int x, int y, MessageBoxIcon kind) : Fl_Widget(x, y, kIconSize, kIconSize), kind_(kind) {}

  void draw() override {
    const int s = kIconSize;
    switch (kind_) {
      case MessageBoxIcon::Error:
        fl_color(fl_rgb_color(200, 30, 30));
        fl_pie(x(), y(), s, s, 0, 360);
        fl_color(FL_WHITE);
        fl_line_style(FL_SOLID | FL_CAP_ROUND, 5);
        fl_line(x() + 12, y() + 12, x() + s - 12, y() + s - 12);
        fl_line(x() + s - 12, y() + 12, x() + 12, y() + s - 12);
        // The line style is shared drawing state in FLTK, so the default is put back or later
        // widgets would draw with the thick line.
        fl_line_style(0);
        break;
      case MessageBoxIcon::Warning:
        fl_color(fl_rgb_color(240, 190, 20));
        fl_polygon(x() + s / 2, y() + 1, x() + s - 1, y() + s - 3, x() + 1, y() + s - 3);
        fl_color(FL_BLACK);
        fl_font(FL_HELVETICA_BOLD, 24);
        fl_draw("!", x(), y() + 8, s, s - 8, FL_ALIGN_CENTER, nullptr, 0);
        break;
      case MessageBoxIcon::Information:
        fl_color(fl_rgb_color(30, 90, 200));
        fl_pie(x(), y(), s, s, 0, 360);
        fl_color(FL_WHITE);
        fl_font(FL_TIMES_BOLD, 28);
        fl_draw("i", x(), y(), s, s, FL_ALIGN_CENTER, nullptr, 0);
        break;
      default:  // kNoIcon: nothing to draw
        break;
    }
  }

 private:
  MessageBoxIcon kind_;
};

// The text as it stands: no '@' symbols, no '&' shortcuts, wrapped lines.
class MessageText : public Fl_Widget {
 public:
  MessageText(int x, int y, int w, int h, const std::string& text) : Fl_Widget(x, y, w, h), text_(text) {}

  void draw() override {
    fl_font(kTextFont, kTextSize);
    fl_color(FL_FOREGROUND_COLOR);
    fl_draw(text_.c_str(), x(), y(), w(), h(), FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP, nullptr,
            0);
  }

 private:
  std::string text_;
};

void CloseDialog(Fl_Widget* button, void*) { button->window()->hide(); }

// Window thread only (under Fl::lock()): the open boxes that other threads
// asked for, and whether the window's own may open.
std::set<Fl_Window*> foreignDialogs;
bool ownedDialogsClosed = false;

}  // namespace

// The flag is set before anything is hidden, so an owned box asked for while the loops unwind
// returns at once.
void CloseWindowOwnedDialogs() {
  ownedDialogsClosed = true;
  // hide() takes a window out of the list that first_window and next_window walk, so the windows
  // are collected first and hidden afterwards.
  std::vector<Fl_Window*> shown;
  for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window)) {
    if (!foreignDialogs.count(window)) shown.push_back(window);
  }
  for (Fl_Window* window : shown) window->hide();
}

void AllowWindowOwnedDialogs() { ownedDialogsClosed = false; }

void RunMessageDialog(const std::string& text, const std::string& title, MessageBoxIcon icon,
                      bool ownedByWindow) {
  if (ownedByWindow && ownedDialogsClosed) return;
  fl_font(kTextFont, kTextSize);
  int textW = kTextWidthLimit;
  int textH = 0;
  // textW goes in as the wrap limit and comes out as the width really used.
  fl_measure(text.c_str(), textW, textH, 0);
  textW = std::max(textW, 160);
  textH = std::max(textH, kIconSize);

  const bool hasIcon = icon != kNoIcon;
  // With an icon the text starts at 14 + 40 + 14 = 68, without one at 14.
  const int textX = kMargin + (hasIcon ? kIconSize + kMargin : 0);
  const int width = textX + textW + kMargin;
  const int height = kMargin + textH + kMargin + kButtonHeight + kMargin;

  Fl_Window dialog(width, height);
  dialog.copy_label(title.c_str());
  // The window's constructor made it the current group, so widgets created before end() become its
  // children and are deleted with it.
  if (hasIcon) new MessageIcon(kMargin, kMargin, icon);
  new MessageText(textX, kMargin, textW, textH, text);
  auto* ok = new Fl_Return_Button((width - kButtonWidth) / 2, height - kMargin - kButtonHeight, kButtonWidth,
                                  kButtonHeight, "OK");
  ok->callback(CloseDialog);
  dialog.end();
  dialog.set_modal();
  // The lower bound of 0 keeps the top-left corner on the screen when the box is larger than the
  // screen.
  dialog.position(std::max(0, (Fl::w() - width) / 2), std::max(0, (Fl::h() - height) / 3));
  if (!ownedByWindow) foreignDialogs.insert(&dialog);
  dialog.show();
  ok->take_focus();
  while (dialog.shown()) {
    Fl::wait();
    RunQueuedFltkWork();
  }
  // Erased before the dialog is destroyed, so that a later window at the same address is not taken
  // for a foreign one. For an owned box this does nothing.
  foreignDialogs.erase(&dialog);
}

}  // namespace platform::fltk
