#include "platform/fltk/fltk_message_boxes.h"

#include <FL/Fl.H>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/fltk/fltk_thread.h"
#include "platform/fltk/message_dialog.h"
#include "platform/message_box.h"

namespace platform::fltk {
namespace {

struct BoxRequest {
  std::string text;
  std::string title;
  MessageBoxIcon icon = MessageBoxIcon::None;
  bool ownedByWindow = false;  // asked for on the window thread: the window's own
  bool done = false;           // shown and closed; guarded by boxDoneLock
  bool abandoned = false;      // the window thread ended first; guarded by boxDoneLock
};

// Never destroyed: a box may still be open on the window thread while the
// process exits.
struct BoxQueue {
  std::mutex doneLock;
  std::condition_variable done;
  // Window thread only: the boxes waiting for the open one to close.
  std::deque<std::shared_ptr<BoxRequest>> waiting;
  bool open = false;
  std::mutex ownThreadLock;  // boxes shown without a window thread, one at a time
};
BoxQueue& boxQueue = *new BoxQueue;
std::mutex& boxDoneLock = boxQueue.doneLock;
std::condition_variable& boxDone = boxQueue.done;
std::deque<std::shared_ptr<BoxRequest>>& waitingBoxes = boxQueue.waiting;
bool& boxOpen = boxQueue.open;
std::mutex& ownThreadBoxLock = boxQueue.ownThreadLock;

void MarkDone(BoxRequest& request) {
  std::lock_guard<std::mutex> hold(boxDoneLock);
  request.done = true;
  boxDone.notify_all();
}

// On the window thread: queue the box, and if none is open, show the queue
// in order. The caller learns of its box's end through `done`.
void QueueOnWindowThread(std::shared_ptr<BoxRequest> request) {
  waitingBoxes.push_back(std::move(request));
  if (boxOpen) return;
  boxOpen = true;
  while (!waitingBoxes.empty()) {
    std::shared_ptr<BoxRequest> next = waitingBoxes.front();
    waitingBoxes.pop_front();
    RunMessageDialog(next->text, next->title, next->icon, next->ownedByWindow);
    MarkDone(*next);
  }
  boxOpen = false;
}

bool PresentWithFltk(const std::string& text, const std::string& title, MessageBoxStyle style) {
  if (!OpenFltkDisplay()) return false;
  auto request = std::make_shared<BoxRequest>();
  request->text = text;
  request->title = title;
  request->icon = style.icon;

  if (IsFltkWindowThread()) {
    // The window's own box (a menu command's): it goes with the window.
    request->ownedByWindow = true;
    // Asked from inside the open box's loop (a timer, a flush): waiting for
    // that box to close would never end, so this one opens on top of it.
    if (boxOpen)
      RunMessageDialog(text, title, style.icon, true);
    else
      QueueOnWindowThread(request);
    return true;
  }
  // Posted, not called: the window thread shows the queue in one go, and
  // this caller goes on as soon as its own box is closed.
  auto giveBack = [request] {
    std::lock_guard<std::mutex> hold(boxDoneLock);
    request->abandoned = true;
    boxDone.notify_all();
  };
  if (PostToFltkWindowThread([request] { QueueOnWindowThread(request); }, giveBack)) {
    std::unique_lock<std::mutex> hold(boxDoneLock);
    boxDone.wait(hold, [&] { return request->done || request->abandoned; });
    if (request->done) return true;
  }
  std::lock_guard<std::mutex> hold(ownThreadBoxLock);
  Fl::lock();
  RunMessageDialog(text, title, style.icon);
  Fl::unlock();
  return true;
}

}  // namespace

bool InstallFltkMessageBoxes() {
  if (!OpenFltkDisplay()) return false;
  SetWindowedMessageBoxPresenter(PresentWithFltk);
  return true;
}

}  // namespace platform::fltk
