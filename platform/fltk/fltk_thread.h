// The one thread that runs FLTK's event loop, and the way other threads hand
// it work.
//
// FLTK keeps its state in globals and talks to one X connection, so every
// FLTK and Xlib call runs under Fl::lock(). The graphics window thread takes
// that lock for its whole life and gives it up only while Fl::wait() sleeps.
// Another thread that needs FLTK (a message box, a repaint request) queues a
// function here and wakes the loop with Fl::awake(); the window thread runs
// the queue between events. A call made on the window thread itself runs at
// once.
#pragma once

#include <chrono>
#include <functional>

struct _XDisplay;  // Xlib's Display; its header's macros stay out of ours

namespace platform::fltk {

// Opens the X display named by $DISPLAY once per process and hands it to
// FLTK. False when there is none: FLTK itself would end the process then, so
// nothing else in this folder may touch FLTK before this returned true.
bool OpenFltkDisplay();
// The display's screen size in pixels, read once when it was opened; 0 x 0
// without a display. Takes no lock.
void FltkScreenSize(int& width, int& height);

// Called on the window thread when it starts and when its loop has ended.
// Enter takes Fl::lock() (released by Leave). Leave abandons the queued work
// that never ran, so that no caller waits for a loop that is gone.
void EnterFltkWindowThread();
void LeaveFltkWindowThread();

bool IsFltkWindowThread();

// Runs `work` on the window thread and returns when it has run (true). False
// when no window thread runs or it ended before taking the work; the work
// then did not run.
// With a `limit`, work that has not started when it passes is taken back
// (false); work already running is waited for.
bool CallOnFltkWindowThread(std::function<void()> work,
                            std::chrono::milliseconds limit = std::chrono::milliseconds::max());

// Queues `work` for the window thread and returns at once: true when it
// was queued (or, on the window thread, run). When the loop ends before
// taking it, `abandoned` runs instead, on the thread that ends the loop.
bool PostToFltkWindowThread(std::function<void()> work, std::function<void()> abandoned);

// Runs the queued work now; the window thread calls this from its loop too
// (Fl::awake wakes it, but a nested loop may sit in a dialog).
void RunQueuedFltkWork();

}  // namespace platform::fltk
