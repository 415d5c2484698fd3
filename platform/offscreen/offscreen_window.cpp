// The off-screen window: the shared message queue, timers and a screen copy,
// all in memory. One mutex guards the window's fields and is held whenever
// the queue is filled, so that the waiting window thread wakes; the
// procedure always runs on the window thread without it held.
#include "platform/offscreen/offscreen_window.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/common/window_message_queue.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// A message sent from another thread, waiting for the window thread.
struct SentCall {
  WindowMessage message;
  bool isRepaint = false;
  std::function<void()> job;  // instead of a message: work for the window thread
  std::vector<raster::Rect> repaintArea;
  bool done = false;
  bool dropped = false;
};

class OffScreenWindow;

std::mutex registryLock;
OffScreenWindow* currentWindow = nullptr;  // under registryLock
ScreenSize desktopSize{1920, 1080};        // under registryLock

// Under registryLock. Never destroyed: the window thread may still ask for
// it while the process exits.
std::optional<std::string>& SaveFileAnswer() {
  static auto* answer = new std::optional<std::string>;
  return *answer;
}

class OffScreenWindow final : public WindowBackend {
 public:
  OffScreenWindow() {
    std::lock_guard<std::mutex> registry(registryLock);
    desktop_ = desktopSize;
  }

  ~OffScreenWindow() override {
    std::lock_guard<std::mutex> registry(registryLock);
    if (currentWindow == this) currentWindow = nullptr;
  }

  bool CreateWindow(const WindowCreation& creation) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      windowThread_ = std::this_thread::get_id();
      procedure_ = creation.procedure;
      title_ = creation.title;
      left_ = creation.left;
      top_ = creation.top;
      // No frame: the outer size is the client size.
      width_ = std::max(0, creation.width);
      height_ = std::max(0, creation.height);
      screen_ = raster::Bitmap(width_, height_);
      alive_ = true;
    }
    {
      std::lock_guard<std::mutex> registry(registryLock);
      currentWindow = this;
    }
    WindowMessage create;
    create.kind = WindowMessageKind::Create;
    procedure_(create);
    return true;
  }

  void AttachMenu(const MenuBar& menu) override {
    std::lock_guard<std::mutex> hold(lock_);
    menu_ = menu;
  }

  ScreenSize ClientSize() override {
    std::lock_guard<std::mutex> hold(lock_);
    return ScreenSize{width_, height_};
  }

  void ResizeWindow(int outerWidth, int outerHeight) override {
    std::lock_guard<std::mutex> hold(lock_);
    width_ = std::max(0, outerWidth);
    height_ = std::max(0, outerHeight);
    raster::Bitmap resized(width_, height_);
    raster::Blit(resized, raster::Point{0, 0}, screen_, screen_.bounds());
    screen_ = std::move(resized);
  }

  WindowMessage NextMessage() override {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      // Sent messages first: they are handled while the loop waits.
      if (!sent_.empty()) {
        std::shared_ptr<SentCall> call = sent_.front();
        sent_.pop_front();
        hold.unlock();
        Dispatch(*call);
        hold.lock();
        call->done = true;
        callDone_.notify_all();
        continue;
      }
      if (std::optional<WindowMessage> next = queue_.Take()) return *next;
      Clock::time_point now = Clock::now();
      Clock::time_point nextDue = Clock::time_point::max();
      bool ticked = false;
      for (auto& [id, timer] : timers_) {
        if (timer.due <= now) {
          timer.due = now + timer.period;
          queue_.PostTimer(id);
          ticked = true;
          break;
        }
        nextDue = std::min(nextDue, timer.due);
      }
      if (ticked) continue;
      if (nextDue == Clock::time_point::max()) {
        wake_.wait(hold);
      } else {
        wake_.wait_until(hold, nextDue);
      }
    }
  }

  void PostQuit(int exitCode) override {
    std::lock_guard<std::mutex> hold(lock_);
    queue_.PostQuit(exitCode);
    wake_.notify_all();
  }

  bool SendMessage(const WindowMessage& message, std::chrono::milliseconds limit) override {
    auto call = std::make_shared<SentCall>();
    call->message = message;
    return Send(call, limit);
  }

  void StartTimer(int id, std::chrono::milliseconds period) override {
    std::lock_guard<std::mutex> hold(lock_);
    timers_[id] = Timer{period, Clock::now() + period};
    wake_.notify_all();
  }

  void StopTimer(int id) override {
    std::lock_guard<std::mutex> hold(lock_);
    timers_.erase(id);
  }

  void RepaintNow(const std::vector<raster::Rect>& area) override {
    auto call = std::make_shared<SentCall>();
    call->isRepaint = true;
    call->repaintArea = area;
    Send(call, std::chrono::milliseconds::max());
  }

  void SetTitle(const std::string& title) override {
    std::lock_guard<std::mutex> hold(lock_);
    if (alive_) title_ = title;
  }

  void SetCursor(CursorShape shape) override {
    std::lock_guard<std::mutex> hold(lock_);
    cursor_ = shape;
  }

  void CheckMenuItem(int id, bool checked) override {
    std::lock_guard<std::mutex> hold(lock_);
    for (Menu& menu : menu_) {
      for (MenuItem& item : menu.items) {
        if (item.id == id) item.checked = checked;
      }
    }
  }

  ScreenSize DesktopSize() override { return desktop_; }
  int ColorCount() override { return -1; }
  // Only a program that acts as the person (PostOffScreenInput) moves it.
  bool HasPointer() override { return pointerPosted_.load(); }

  void CopyImageToClipboard(const raster::Bitmap& image) override {
    std::lock_guard<std::mutex> hold(lock_);
    clipboard_ = image;
  }

  std::optional<std::string> ChooseSaveFile(const SaveFileRequest&) override {
    std::lock_guard<std::mutex> registry(registryLock);
    return SaveFileAnswer();
  }

  ScreenBox WindowBox() override {
    std::lock_guard<std::mutex> hold(lock_);
    return ScreenBox{left_, top_, left_ + width_, top_ + height_};
  }

  // No console window is known to an off-screen window.
  std::optional<ScreenBox> ExternalWindowBox(ExternalWindowRef) override { return std::nullopt; }
  void HideExternalWindow(ExternalWindowRef) override {}
  void MoveExternalWindow(ExternalWindowRef, int, int) override {}

  void MoveWindow(int left, int top) override {
    std::lock_guard<std::mutex> hold(lock_);
    left_ = left;
    top_ = top;
  }

  void DestroyWindow() override {
    std::lock_guard<std::mutex> hold(lock_);
    alive_ = false;
    timers_.clear();
    for (auto& call : sent_) call->dropped = true;
    sent_.clear();
    callDone_.notify_all();
  }

  // For the inspection functions.
  std::optional<raster::Bitmap> Screen() {
    // Paints write the screen on the window thread, so it is copied there.
    raster::Bitmap copy;
    auto call = std::make_shared<SentCall>();
    call->job = [&] { copy = screen_; };
    if (!Send(call, std::chrono::milliseconds::max())) {
      std::lock_guard<std::mutex> hold(lock_);
      return screen_;  // the window is gone: no paint runs any more
    }
    return copy;
  }
  std::string Title() {
    std::lock_guard<std::mutex> hold(lock_);
    return title_;
  }
  CursorShape Cursor() {
    std::lock_guard<std::mutex> hold(lock_);
    return cursor_;
  }
  bool Checked(int id) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const Menu& menu : menu_) {
      for (const MenuItem& item : menu.items) {
        if (item.id == id) return item.checked;
      }
    }
    return false;
  }
  std::optional<raster::Bitmap> Clipboard() {
    std::lock_guard<std::mutex> hold(lock_);
    return clipboard_;
  }
  bool PostInput(const WindowMessage& message) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!alive_) return false;
    if (message.kind == WindowMessageKind::Mouse) pointerPosted_ = true;
    queue_.Post(message);
    wake_.notify_all();
    return true;
  }

 private:
  struct Timer {
    std::chrono::milliseconds period;
    Clock::time_point due;
  };

  bool Send(const std::shared_ptr<SentCall>& call, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!alive_) return false;
    if (std::this_thread::get_id() == windowThread_) {
      hold.unlock();
      Dispatch(*call);
      return true;
    }
    sent_.push_back(call);
    wake_.notify_all();
    auto finished = [&] { return call->done || call->dropped; };
    if (limit == std::chrono::milliseconds::max()) {
      callDone_.wait(hold, finished);
    } else if (!callDone_.wait_for(hold, limit, finished)) {
      // Too late: take it back unhandled if the window thread has not
      // started on it; otherwise it is being handled and we wait it out.
      auto queued = std::find(sent_.begin(), sent_.end(), call);
      if (queued != sent_.end()) {
        sent_.erase(queued);
        return false;
      }
      callDone_.wait(hold, finished);
    }
    return call->done;
  }

  // On the window thread, without lock_ held.
  void Dispatch(const SentCall& call) {
    if (call.job) {
      call.job();
      return;
    }
    if (!call.isRepaint) {
      procedure_(call.message);
      return;
    }
    WindowMessage paint;
    paint.kind = WindowMessageKind::Paint;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!alive_) return;
      paint.paintArea =
          call.repaintArea.empty() ? std::vector<raster::Rect>{screen_.bounds()} : call.repaintArea;
    }
    // Only the window thread touches the screen's pixels; readers from
    // other threads go through a repaint first (see Screen).
    paint.canvas = &screen_;
    procedure_(paint);
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable callDone_;
  std::thread::id windowThread_;
  WindowProcedure procedure_;
  bool alive_ = false;
  std::atomic<bool> pointerPosted_{false};  // a mouse message came through PostInput
  std::string title_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  raster::Bitmap screen_;
  MenuBar menu_;
  CursorShape cursor_ = CursorShape::Cross;
  std::optional<raster::Bitmap> clipboard_;
  WindowMessageQueue queue_;
  std::deque<std::shared_ptr<SentCall>> sent_;
  std::map<int, Timer> timers_;
  ScreenSize desktop_;
};

// The registry lock is not held during the question: it may need the
// window thread, which may itself be asking for the save answer.
template <typename Result, typename Ask>
Result AskCurrentWindow(Result none, Ask ask) {
  OffScreenWindow* window;
  {
    std::lock_guard<std::mutex> registry(registryLock);
    window = currentWindow;
  }
  return window ? ask(*window) : none;
}

}  // namespace

std::unique_ptr<WindowBackend> MakeOffScreenWindow() { return std::make_unique<OffScreenWindow>(); }

void SetOffScreenDesktopSize(ScreenSize size) {
  std::lock_guard<std::mutex> registry(registryLock);
  desktopSize = size;
}

ScreenSize OffScreenDesktopSize() {
  std::lock_guard<std::mutex> registry(registryLock);
  return desktopSize;
}

void SetOffScreenSaveFileAnswer(std::optional<std::string> path) {
  std::lock_guard<std::mutex> registry(registryLock);
  SaveFileAnswer() = std::move(path);
}

std::optional<raster::Bitmap> OffScreenScreen() {
  return AskCurrentWindow<std::optional<raster::Bitmap>>(
      std::nullopt, [](OffScreenWindow& window) { return window.Screen(); });
}

std::optional<std::string> OffScreenTitle() {
  return AskCurrentWindow<std::optional<std::string>>(std::nullopt,
                                                      [](OffScreenWindow& window) { return window.Title(); });
}

std::optional<CursorShape> OffScreenCursor() {
  return AskCurrentWindow<std::optional<CursorShape>>(
      std::nullopt, [](OffScreenWindow& window) { return window.Cursor(); });
}

bool IsOffScreenMenuItemChecked(int id) {
  return AskCurrentWindow<bool>(false, [id](OffScreenWindow& window) { return window.Checked(id); });
}

std::optional<raster::Bitmap> OffScreenClipboard() {
  return AskCurrentWindow<std::optional<raster::Bitmap>>(
      std::nullopt, [](OffScreenWindow& window) { return window.Clipboard(); });
}

bool PostOffScreenInput(const WindowMessage& message) {
  return AskCurrentWindow<bool>(false, [&](OffScreenWindow& window) { return window.PostInput(message); });
}

}  // namespace platform
