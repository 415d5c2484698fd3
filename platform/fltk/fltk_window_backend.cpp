#include "platform/fltk/fltk_window_backend.h"

#include <sys/stat.h>
#include <atomic>
#include <map>

#include "pictures/bitmap_file.h"
#include "pictures/picture_encoder.h"
#include "pictures/png_encoder.h"
#include "platform/common/window_message_queue.h"
#include "platform/fltk/client_area.h"
#include "platform/fltk/clipboard_image_owner.h"
#include "platform/fltk/fltk_thread.h"
#include "platform/fltk/graphics_icon.h"
#include "platform/fltk/message_dialog.h"
#include "platform/fltk/window_cursor.h"
#include "platform/fltk/window_frames.h"
#include "raster/rect_set.h"
#include "text/windows1252.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
// Xlib's request class macro; in this file the name is platform's enum.
#undef CursorShape

namespace platform::fltk {
namespace {

constexpr int kMenuBarHeight = 25;

class FltkWindowBackend;
std::atomic<FltkWindowBackend*> runningWindow{nullptr};

// The manager frames a new window before it maps it; until then the frame's
// place is not known.
constexpr std::chrono::milliseconds kFramingLimit{1000};
// A tiling manager, say, may keep the window elsewhere: the start (at most
// three seconds in all) does not wait long for a move.
constexpr std::chrono::milliseconds kMoveLimit{500};

WindowCursor CursorFor(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow: return WindowCursor::Arrow;
    case CursorShape::Cross: return WindowCursor::Cross;
    case CursorShape::UpArrow: return WindowCursor::UpArrow;
  }
  return WindowCursor::Arrow;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// The chosen name with the default extension added when its last part has
// none ("picture" -> "picture.bmp", "my.dir/picture" -> "my.dir/picture.bmp").
std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (extension.empty()) return path;
  std::size_t slash = path.rfind('/');
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.find('.') != std::string::npos) return path;
  return path + "." + extension;
}

struct TimerRecord {
  class FltkWindowBackend* window = nullptr;
  int id = 0;
  double seconds = 0;
};

class FltkWindowBackend final : public WindowBackend {
 public:
  FltkWindowBackend() {
    EnterFltkWindowThread();
    desktop_ = ScreenSize{DisplayWidth(fl_display, fl_screen), DisplayHeight(fl_display, fl_screen)};
    int depth = fl_visual ? fl_visual->depth : DefaultDepth(fl_display, fl_screen);
    colorCount_ = depth > 8 ? -1 : 1 << depth;
  }

  // The process is ending when this runs (the graphics state goes last):
  // no FLTK call is safe from here, so the widgets are left to the exit.
  ~FltkWindowBackend() override {
    FltkWindowBackend* self = this;
    runningWindow.compare_exchange_strong(self, nullptr);
  }

  bool CreateWindow(const WindowCreation& creation) override {
    AllowWindowOwnedDialogs();
    procedure_ = creation.procedure;
    width_ = std::max(1, creation.width);
    height_ = std::max(1, creation.height);
    screen_ = raster::Bitmap(width_, height_);

    top_ = new Fl_Window(creation.left, creation.top, width_, height_ + kMenuBarHeight);
    // The title is code page 1252 text; the window manager takes UTF-8.
    top_->copy_label(Windows1252ToUtf8(creation.title).c_str());
    menuBar_ = new Fl_Menu_Bar(0, 0, width_, kMenuBarHeight);
    ClientAreaEvents events;
    events.paint = [this](int x, int y, int w, int h) { PaintExposed(x, y, w, h); };
    events.mouse = [this](int x, int y, int buttons) { PostMouse(x, y, buttons); };
    events.character = [this](int c) {
      WindowMessage typed;
      typed.kind = WindowMessageKind::Character;
      typed.character = c;
      Post(typed);
    };
    client_ = new ClientArea(0, kMenuBarHeight, width_, height_, std::move(events));
    top_->end();
    // Fixed size: no resizing, no maximising. The window cannot be closed
    // from its frame or with Escape; the library closes it.
    top_->size_range(width_, height_ + kMenuBarHeight, width_, height_ + kMenuBarHeight);
    top_->callback([](Fl_Widget*, void*) {});
    SetIcon(creation.icon.get());
    top_->show();
    // Right after the map, before the manager takes the window: the frame's
    // outer corner goes where asked (FLTK asks for the client's own corner,
    // which puts a manager's caption above it, off the top of the screen),
    // and the frame offers moving only.
    Window xid = fl_xid(top_);
    AskForFixedMoveOnlyFrame(fl_display, xid, creation.left, creation.top);
    if (Window owner = creation.owner ? TopLevelOf(fl_display, creation.owner) : 0) {
      TrappingXErrors(fl_display, [&] { XSetTransientForHint(fl_display, xid, owner); });
    }
    XSync(fl_display, False);
    WaitUntilViewable(fl_display, xid, kFramingLimit);
    // A manager that framed the window before it read the hints above placed
    // it by FLTK's: it is moved, and the start waits until the move shows, so
    // that the placement that follows reads the right box.
    if (!WaitUntilOuterCornerAt(fl_display, xid, creation.left, creation.top, {})) {
      MoveOuterCornerTo(fl_display, xid, creation.left, creation.top);
      WaitUntilOuterCornerAt(fl_display, xid, creation.left, creation.top, kMoveLimit);
    }
    ApplyWindowCursor(fl_display, fl_xid(client_), WindowCursor::Cross);
    Fl::add_system_handler(SelectionEvents, this);
    XSync(fl_display, False);
    alive_ = true;
    runningWindow = this;

    WindowMessage create;
    create.kind = WindowMessageKind::Create;
    procedure_(create);
    return true;
  }

  void AttachMenu(const MenuBar& menu) override {
    OnWindowThread([this, menu] {
      if (!alive_) return;
      menuBar_->clear();
      for (const Menu& pulldown : menu) {
        for (std::size_t i = 0; i < pulldown.items.size(); ++i) {
          const MenuItem& item = pulldown.items[i];
          if (item.IsSeparator()) continue;
          int flags = item.checked ? FL_MENU_TOGGLE | FL_MENU_VALUE : 0;
          if (i + 1 < pulldown.items.size() && pulldown.items[i + 1].IsSeparator()) flags |= FL_MENU_DIVIDER;
          std::string path = EscapeMenuText(pulldown.title) + "/" + EscapeMenuText(item.text);
          menuBar_->add(path.c_str(), 0, MenuPicked, reinterpret_cast<void*>(std::intptr_t{item.id}), flags);
        }
      }
      menuBar_->redraw();
    });
  }

  ScreenSize ClientSize() override { return ScreenSize{width_, height_}; }

  // The outer size asked for is the client size here: the frame and the
  // menu bar are added around it, so the client area already has the size
  // that was given at creation.
  void ResizeWindow(int, int) override {}

  WindowMessage NextMessage() override {
    for (;;) {
      if (std::optional<WindowMessage> next = queue_.Take()) {
        if (next->kind == WindowMessageKind::Quit) {
          // The loop ends with this message: FLTK's lock and thread go.
          alive_ = false;
          FltkWindowBackend* self = this;
          runningWindow.compare_exchange_strong(self, nullptr);
          LeaveFltkWindowThread();
        }
        return *next;
      }
      RunQueuedFltkWork();
      Fl::wait(1.0);
      RunQueuedFltkWork();
    }
  }

  void PostQuit(int exitCode) override {
    queue_.PostQuit(exitCode);
    Fl::awake();
  }

  bool SendMessage(const WindowMessage& message, std::chrono::milliseconds limit) override {
    if (!alive_) return false;
    auto handled = std::make_shared<bool>(false);
    auto deliver = [this, message, handled] {
      if (!alive_) return;
      procedure_(message);
      *handled = true;
    };
    if (IsFltkWindowThread()) {
      deliver();
      return *handled;
    }
    return CallOnFltkWindowThread(deliver, limit) && *handled;
  }

  void StartTimer(int id, std::chrono::milliseconds period) override {
    OnWindowThread([this, id, period] {
      StopTimerNow(id);
      auto record = std::make_unique<TimerRecord>();
      record->window = this;
      record->id = id;
      record->seconds = std::chrono::duration<double>(period).count();
      Fl::add_timeout(record->seconds, TimerElapsed, record.get());
      timers_[id] = std::move(record);
    });
  }

  void StopTimer(int id) override {
    OnWindowThread([this, id] { StopTimerNow(id); });
  }

  void RepaintNow(const std::vector<raster::Rect>& area) override {
    OnWindowThread([this, area] { PaintNow(area); });
  }

  void SetTitle(const std::string& title) override {
    OnWindowThread([this, title] {
      if (!alive_) return;
      top_->copy_label(Windows1252ToUtf8(title).c_str());
      XFlush(fl_display);
    });
  }

  void SetCursor(CursorShape shape) override {
    OnWindowThread([this, shape] {
      if (alive_) ApplyWindowCursor(fl_display, fl_xid(client_), CursorFor(shape));
    });
  }

  void CheckMenuItem(int id, bool checked) override {
    OnWindowThread([this, id, checked] {
      if (!alive_) return;
      int index = MenuIndexOf(id);
      if (index < 0) return;
      int flags = menuBar_->mode(index) & ~(FL_MENU_TOGGLE | FL_MENU_VALUE);
      // Only the checked item shows a box with its mark; the others show
      // nothing, as menus without check boxes do.
      if (checked) flags |= FL_MENU_TOGGLE | FL_MENU_VALUE;
      menuBar_->mode(index, flags);
    });
  }

  ScreenSize DesktopSize() override { return desktop_; }
  int ColorCount() override { return colorCount_; }

  void CopyImageToClipboard(const raster::Bitmap& image) override {
    auto png = std::make_shared<std::vector<std::uint8_t>>(EncodePictureFile(image, PictureFileFormat::Png));
    auto bmp = std::make_shared<std::vector<std::uint8_t>>(EncodeBitmapFile(image));
    OnWindowThread([this, png, bmp] {
      if (alive_) clipboard_.Offer(fl_display, fl_xid(top_), std::move(*png), std::move(*bmp));
    });
  }

  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request) override {
    std::optional<std::string> chosen;
    OnWindowThread([&] { chosen = AskForSaveFile(request); });
    return chosen;
  }

  ScreenBox WindowBox() override {
    ScreenBox box{};
    OnWindowThread([&] {
      if (!alive_) return;
      if (std::optional<ScreenBox> outer = OuterBoxOf(fl_display, fl_xid(top_))) box = *outer;
    });
    return box;
  }

  std::optional<ScreenBox> ExternalWindowBox(ExternalWindowRef window) override {
    if (!window) return std::nullopt;
    std::optional<ScreenBox> box;
    OnWindowThread([&] {
      if (Window client = TopLevelOf(fl_display, window)) box = OuterBoxOf(fl_display, client);
    });
    return box;
  }

  // The console is the person's terminal, a window of another program:
  // unmapping it and mapping it again makes some window managers forget
  // where it was and how it was stacked, so it stays visible while it moves.
  void HideExternalWindow(ExternalWindowRef) override {}

  void MoveWindow(int left, int top) override {
    OnWindowThread([this, left, top] {
      if (!alive_) return;
      MoveOuterCornerTo(fl_display, fl_xid(top_), left, top);
      top_->show();  // raises it
      XSync(fl_display, False);
    });
  }

  void MoveExternalWindow(ExternalWindowRef window, int left, int top) override {
    if (!window) return;
    OnWindowThread([window, left, top] {
      Window client = TopLevelOf(fl_display, window);
      if (!client) return;
      MoveOuterCornerTo(fl_display, client, left, top);
      TrappingXErrors(fl_display, [&] { XMapRaised(fl_display, client); });
    });
  }

  void DestroyWindow() override {
    OnWindowThread([this] {
      if (!alive_) return;
      alive_ = false;
      // The window's boxes and its save chooser go with it: their loops end,
      // and the window thread gets back to its own loop and the quit.
      CloseWindowOwnedDialogs();
      std::vector<int> ids;
      for (auto& [id, timer] : timers_) ids.push_back(id);
      for (int id : ids) StopTimerNow(id);
      Fl::remove_system_handler(SelectionEvents);
      top_->hide();
      delete top_;  // with the menu bar and the client area
      top_ = nullptr;
      menuBar_ = nullptr;
      client_ = nullptr;
      XSync(fl_display, False);
    });
  }

  bool IsChecked(int id) {
    bool checked = false;
    OnWindowThread([&] {
      if (!alive_) return;
      int index = MenuIndexOf(id);
      checked = index >= 0 && (menuBar_->mode(index) & FL_MENU_VALUE);
    });
    return checked;
  }

 private:
  // Runs `work` on the window thread (inline there); nothing once the loop
  // has ended.
  template <typename Work>
  void OnWindowThread(Work&& work) {
    if (IsFltkWindowThread()) {
      work();
      return;
    }
    CallOnFltkWindowThread(std::function<void()>(std::forward<Work>(work)));
  }

  void Post(const WindowMessage& message) { queue_.Post(message); }

  void PostMouse(int x, int y, int buttons) {
    WindowMessage mouse;
    mouse.kind = WindowMessageKind::Mouse;
    mouse.mouseX = x;
    mouse.mouseY = y;
    mouse.buttons = buttons;
    queue_.PostMouse(mouse);
  }

  static void TimerElapsed(void* data) {
    auto* timer = static_cast<TimerRecord*>(data);
    FltkWindowBackend& window = *static_cast<FltkWindowBackend*>(timer->window);
    Fl::repeat_timeout(timer->seconds, TimerElapsed, data);
    window.queue_.PostTimer(timer->id);
  }

  void StopTimerNow(int id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    std::unique_ptr<TimerRecord> record = std::move(found->second);
    timers_.erase(found);
    Fl::remove_timeout(TimerElapsed, record.get());
  }

  static void MenuPicked(Fl_Widget*, void* data) {
    FltkWindowBackend* window = runningWindow.load();
    if (!window) return;
    WindowMessage command;
    command.kind = WindowMessageKind::Command;
    command.command = static_cast<int>(reinterpret_cast<std::intptr_t>(data));
    window->Post(command);
  }

  static int SelectionEvents(void* event, void* data) {
    auto* window = static_cast<FltkWindowBackend*>(data);
    return window->clipboard_.HandleXEvent(*static_cast<XEvent*>(event)) ? 1 : 0;
  }

  // Menu paths treat '/' and '\' specially; the texts are shown as they are.
  static std::string EscapeMenuText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
      if (c == '/' || c == '\\') escaped += '\\';
      escaped += c;
    }
    return escaped;
  }

  int MenuIndexOf(int id) {
    for (int i = 0; i < menuBar_->size(); ++i) {
      const Fl_Menu_Item& item = menuBar_->menu()[i];
      if (item.label() && !item.submenu() && reinterpret_cast<std::intptr_t>(item.user_data()) == id)
        return i;
    }
    return -1;
  }

  void SetIcon(const raster::Bitmap* given) {
    std::vector<std::uint8_t> rgba;
    int size = kGraphicsIconSize;
    if (given && !given->empty()) {
      size = std::min(given->width(), given->height());
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          raster::Rgb colour(given->Row(y)[x]);
          rgba.insert(rgba.end(), {colour.r(), colour.g(), colour.b(), 255});
        }
      }
    } else {
      const GraphicsIconPixels& builtIn = GraphicsIconRgba();
      rgba.assign(builtIn.begin(), builtIn.end());
    }
    Fl_RGB_Image icon(rgba.data(), size, size, 4);
    top_->icon(&icon);  // the window keeps its own copy
  }

  // The paint itself: the procedure copies the surface into the screen
  // copy, which then goes to the X window. The client area must be the
  // drawing target.
  void PaintRects(std::vector<raster::Rect> rects) {
    WindowMessage paint;
    paint.kind = WindowMessageKind::Paint;
    paint.canvas = &screen_;
    paint.paintArea = rects;
    procedure_(paint);
    for (const raster::Rect& r : rects) {
      const std::uint32_t* first = screen_.Row(r.top) + r.left;
      // Each pixel is 0x00BBGGRR: bytes red, green, blue, unused.
      fl_draw_image(reinterpret_cast<const uchar*>(first), r.left, r.top, static_cast<int>(r.width()),
                    static_cast<int>(r.height()), 4, screen_.width() * 4);
    }
  }

  std::vector<raster::Rect> ClippedToClient(const std::vector<raster::Rect>& area) const {
    return raster::RepaintRects(area, screen_.bounds());
  }

  void PaintNow(const std::vector<raster::Rect>& area) {
    if (!alive_ || !client_->shown()) return;
    std::vector<raster::Rect> rects = ClippedToClient(area);
    if (rects.empty()) return;
    client_->make_current();
    PaintRects(std::move(rects));
    // Painted means on the screen: the server has drawn it when this returns.
    XSync(fl_display, False);
  }

  void PaintExposed(int x, int y, int w, int h) {
    if (!alive_) {
      fl_color(FL_WHITE);
      fl_rectf(x, y, w, h);
      return;
    }
    std::vector<raster::Rect> rects = ClippedToClient({raster::Rect{x, y, x + w, y + h}});
    if (!rects.empty()) PaintRects(std::move(rects));
  }

  std::optional<std::string> AskForSaveFile(const SaveFileRequest& request) {
    Fl_Native_File_Chooser chooser;
    chooser.type(Fl_Native_File_Chooser::BROWSE_SAVE_FILE);
    chooser.title(request.title.c_str());
    std::string filter = request.filterName + "\t" + request.filterPattern;
    chooser.filter(filter.c_str());
    // Overwriting is asked about below, once the extension is on the name.
    chooser.options(Fl_Native_File_Chooser::NO_OPTIONS);
    for (;;) {
      if (!alive_ || chooser.show() != 0) return std::nullopt;  // cancelled, or failed
      if (!alive_) return std::nullopt;                         // closed with the window
      const char* picked = chooser.filename();
      if (!picked || !*picked) return std::nullopt;
      std::string path = WithDefaultExtension(picked, request.defaultExtension);
      if (!request.askBeforeOverwriting || !FileExists(path)) return path;
      fl_message_title("Confirm Save As");
      if (fl_choice("%s already exists.\nDo you want to replace it?", "&No", "&Yes", nullptr, path.c_str()) ==
              1 &&
          alive_)
        return path;
      chooser.preset_file(path.c_str());
    }
  }

  WindowProcedure procedure_;
  std::atomic<bool> alive_{false};
  int width_ = 0;
  int height_ = 0;
  ScreenSize desktop_;
  int colorCount_ = -1;
  raster::Bitmap screen_;  // window thread only
  Fl_Window* top_ = nullptr;
  Fl_Menu_Bar* menuBar_ = nullptr;
  ClientArea* client_ = nullptr;
  ClipboardImageOwner clipboard_;

  WindowMessageQueue queue_;
  std::map<int, std::unique_ptr<TimerRecord>> timers_;  // window thread only
};

}  // namespace

std::unique_ptr<WindowBackend> MakeFltkWindowBackend() {
  if (!OpenFltkDisplay()) return nullptr;
  return std::make_unique<FltkWindowBackend>();
}

// Asked before, between or after windows: the size read when the display
// was opened, with no window made and no FLTK lock taken.
std::optional<ScreenSize> FltkDesktopSize() {
  ScreenSize size;
  FltkScreenSize(size.width, size.height);
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  return size;
}

bool IsFltkMenuItemChecked(int id) {
  FltkWindowBackend* window = runningWindow.load();
  return window && window->IsChecked(id);
}

}  // namespace platform::fltk
