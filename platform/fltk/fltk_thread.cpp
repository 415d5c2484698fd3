#include "platform/fltk/fltk_thread.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/common/window_thread_calls.h"
#include "platform/display_lost.h"
#include "platform/fonts.h"

namespace platform::fltk {
namespace {

void WakeForQueuedWork(void*);

// Never destroyed: the window thread may still run while the process exits.
// Fl::awake wakes the window thread's loop, which then runs the queue.
WindowThreadCalls& calls = *new WindowThreadCalls([] { Fl::awake(WakeForQueuedWork, nullptr); });

std::once_flag displayOnce;
Display* display = nullptr;
int screenWidth = 0;  // set once with display
int screenHeight = 0;

void WakeForQueuedWork(void*) { RunQueuedFltkWork(); }

}  // namespace

namespace {

// Xlib calls this when the connection to the display is gone and ends the
// process once it returns: it ends the process itself, with a status and a
// message of their own. The exit's own clean-up may touch the display again;
// that second call ends the process at once.
int EndWithTheDisplayLost(Display*) {
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) std::_Exit(kDisplayLostStatus);
  std::fputs("Error: the display was lost\n", stderr);
  std::fflush(stderr);
  std::exit(kDisplayLostStatus);
}

}  // namespace

bool OpenFltkDisplay() {
  std::call_once(displayOnce, [] {
    Display* opened = XOpenDisplay(nullptr);
    if (!opened) return;
    // FLTK's text goes through fontconfig as well and keeps its fonts open
    // until the process ends.
    KeepFontconfigOpenAtExit();
    Fl::lock();
    fl_open_display(opened);
    // After FLTK's own handler, which would end with status 1.
    XSetIOErrorHandler(EndWithTheDisplayLost);
    // FLTK's own chooser: the desktop one stops the awake callbacks while it
    // is open, and the window thread must keep answering.
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    screenWidth = DisplayWidth(opened, DefaultScreen(opened));
    screenHeight = DisplayHeight(opened, DefaultScreen(opened));
    Fl::unlock();
    display = opened;
  });
  return display != nullptr;
}

void FltkScreenSize(int& width, int& height) {
  width = height = 0;
  if (!OpenFltkDisplay()) return;
  width = screenWidth;
  height = screenHeight;
}

namespace {
// The process may end from any thread while the window thread still runs
// FLTK (a fatal error, QuitGraphics, the end of main). The exit then takes
// FLTK's lock first and keeps it: the window thread stops at its next turn
// instead of handling X events while the exit frees Xlib's state under it.
// On the window thread itself the lock is already held (it is recursive).
void StopFltkAtExit() { Fl::lock(); }
}  // namespace

void EnterFltkWindowThread() {
  static std::once_flag stopAtExit;
  std::call_once(stopAtExit, [] { std::atexit(StopFltkAtExit); });
  Fl::lock();
  calls.Start();
}

void LeaveFltkWindowThread() {
  calls.End();
  Fl::unlock();
}

bool IsFltkWindowThread() { return calls.IsWindowThread(); }

bool CallOnFltkWindowThread(std::function<void()> work, std::chrono::milliseconds limit) {
  return calls.Call(std::move(work), limit);
}

bool PostToFltkWindowThread(std::function<void()> work, std::function<void()> abandoned) {
  return calls.Post(std::move(work), std::move(abandoned));
}

// Only the window thread takes work: a wake-up that reaches a box loop on
// some other thread leaves the queue alone.
void RunQueuedFltkWork() { calls.Run(); }

}  // namespace platform::fltk

// Leak checking (the sanitizer builds): fontconfig stays open at exit while
// the window toolkit holds its fonts (KeepFontconfigOpenAtExit), so its
// per-thread data is not given back then. That is the library's own state,
// not a leak of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
