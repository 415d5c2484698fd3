// The posted messages of a graphics window, one queue for every backend:
// input and menu commands in the order they came, at most one waiting Timer
// message per timer, and the quit request, which comes once everything posted
// before it has been taken. Any thread: one mutex inside guards the queue.
// Waking the thread that waits for messages is the backend's business.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <set>

#include "platform/window.h"

namespace platform {

class WindowMessageQueue {
 public:
  void Post(const WindowMessage& message);
  // A pointer move with no button change replaces the Mouse message waiting
  // last, as the system's own queue does; anything else is posted.
  void PostMouse(const WindowMessage& message);
  // A Timer message for `timerId`, unless one for it waits already: however
  // long the loop is away, a timer has one tick waiting.
  void PostTimer(int timerId);
  void PostQuit(int exitCode);

  // The oldest posted message; else Quit when it was asked for (once); else
  // nothing.
  std::optional<WindowMessage> Take();

 private:
  std::mutex lock_;
  std::deque<WindowMessage> posted_;
  std::set<int> waitingTimers_;
  std::optional<int> quitCode_;
};

}  // namespace platform
