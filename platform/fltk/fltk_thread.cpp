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

#include "platform/display_lost.h"
#include "platform/fonts.h"

namespace platform::fltk {
namespace {

struct QueuedCall {
  std::function<void()> work;
  std::function<void()> abandoned;  // posted work: run when the loop ends first
  bool started = false;
  bool finished = false;
  bool ran = false;
};

// Never destroyed: the window thread may still run while the process exits.
struct HandOff {
  std::mutex lock;  // guards everything below
  std::condition_variable callFinished;
  std::deque<std::shared_ptr<QueuedCall>> queuedCalls;
  std::thread::id windowThreadId;
  bool windowThreadRunning = false;
};
HandOff& handOff = *new HandOff;
std::mutex& queueLock = handOff.lock;
std::condition_variable& callFinished = handOff.callFinished;
std::deque<std::shared_ptr<QueuedCall>>& queuedCalls = handOff.queuedCalls;
std::thread::id& windowThreadId = handOff.windowThreadId;
bool& windowThreadRunning = handOff.windowThreadRunning;

std::once_flag displayOnce;
Display* display = nullptr;
int screenWidth = 0;  // set once with display
int screenHeight = 0;

void FinishCall(QueuedCall& call, bool ran) {
  std::lock_guard<std::mutex> hold(queueLock);
  call.ran = ran;
  call.finished = true;
  callFinished.notify_all();
}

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
  std::lock_guard<std::mutex> hold(queueLock);
  windowThreadId = std::this_thread::get_id();
  windowThreadRunning = true;
}

void LeaveFltkWindowThread() {
  RunQueuedFltkWork();
  std::deque<std::shared_ptr<QueuedCall>> abandoned;
  {
    std::lock_guard<std::mutex> hold(queueLock);
    windowThreadRunning = false;
    windowThreadId = std::thread::id();
    abandoned.swap(queuedCalls);
  }
  for (auto& call : abandoned) {
    if (call->abandoned) call->abandoned();
    FinishCall(*call, false);
  }
  Fl::unlock();
}

bool IsFltkWindowThread() {
  std::lock_guard<std::mutex> hold(queueLock);
  return windowThreadRunning && windowThreadId == std::this_thread::get_id();
}

namespace {

enum class Handed { NotRunning, RanInline, Queued };

// Runs the call at once on the window thread itself, else queues it and
// wakes the window thread.
Handed HandToWindowThread(const std::shared_ptr<QueuedCall>& call) {
  {
    std::unique_lock<std::mutex> hold(queueLock);
    if (!windowThreadRunning) return Handed::NotRunning;
    if (windowThreadId == std::this_thread::get_id()) {
      hold.unlock();
      call->work();
      return Handed::RanInline;
    }
    queuedCalls.push_back(call);
  }
  Fl::awake(WakeForQueuedWork, nullptr);
  return Handed::Queued;
}

}  // namespace

bool CallOnFltkWindowThread(std::function<void()> work, std::chrono::milliseconds limit) {
  auto call = std::make_shared<QueuedCall>();
  call->work = std::move(work);
  Handed handed = HandToWindowThread(call);
  if (handed != Handed::Queued) return handed == Handed::RanInline;
  std::unique_lock<std::mutex> hold(queueLock);
  auto finished = [&] { return call->finished; };
  if (limit == std::chrono::milliseconds::max()) {
    callFinished.wait(hold, finished);
  } else if (!callFinished.wait_for(hold, limit, finished)) {
    if (!call->started) {
      std::erase(queuedCalls, call);
      return false;
    }
    callFinished.wait(hold, finished);
  }
  return call->ran;
}

bool PostToFltkWindowThread(std::function<void()> work, std::function<void()> abandoned) {
  auto call = std::make_shared<QueuedCall>();
  call->work = std::move(work);
  call->abandoned = std::move(abandoned);
  return HandToWindowThread(call) != Handed::NotRunning;
}

void RunQueuedFltkWork() {
  for (;;) {
    std::shared_ptr<QueuedCall> call;
    {
      std::lock_guard<std::mutex> hold(queueLock);
      // Only the window thread takes work: a wake-up that reaches a box
      // loop on some other thread leaves the queue alone.
      if (!windowThreadRunning || windowThreadId != std::this_thread::get_id()) return;
      if (queuedCalls.empty()) return;
      call = queuedCalls.front();
      queuedCalls.pop_front();
      call->started = true;
    }
    call->work();
    FinishCall(*call, true);
  }
}

}  // namespace platform::fltk

// Leak checking (the sanitizer builds): fontconfig stays open at exit while
// the window toolkit holds its fonts (KeepFontconfigOpenAtExit), so its
// per-thread data is not given back then. That is the library's own state,
// not a leak of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
