/*
 * Producers append to one deque and Take removes from its front, all under the same mutex. The
 * quit code waits outside the deque, so Take looks at it only when the deque is empty.
 */
#include "platform/common/window_message_queue.h"

namespace platform {

void WindowMessageQueue::Post(const WindowMessage& message) {
  std::lock_guard<std::mutex> hold(lock_);
  posted_.push_back(message);
}

void WindowMessageQueue::PostMouse(const WindowMessage& message) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!posted_.empty() && posted_.back().kind == WindowMessageKind::Mouse &&
      posted_.back().buttons == message.buttons) {
    // Only the last message is compared, so a move never jumps over a key or click posted in
    // between.
    posted_.back() = message;
    return;
  }
  posted_.push_back(message);
}

void WindowMessageQueue::PostTimer(int timerId) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!waitingTimers_.insert(timerId).second) return;
  WindowMessage tick;
  tick.kind = WindowMessageKind::Timer;
  tick.timerId = timerId;
  posted_.push_back(tick);
}

void WindowMessageQueue::PostQuit(int exitCode) {
  std::lock_guard<std::mutex> hold(lock_);
  // A second request before Quit is taken overwrites the first exit code.
  quitCode_ = exitCode;
}

std::optional<WindowMessage> WindowMessageQueue::Take() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!posted_.empty()) {
    WindowMessage next = std::move(posted_.front());
    posted_.pop_front();
    // Forgetting the id here lets the timer's next tick be queued.
    if (next.kind == WindowMessageKind::Timer) waitingTimers_.erase(next.timerId);
    return next;
  }
  if (quitCode_) {
    WindowMessage quit;
    quit.kind = WindowMessageKind::Quit;
    quit.exitCode = *quitCode_;
    quitCode_.reset();
    return quit;
  }
  return std::nullopt;
}

}  // namespace platform
