// The graphics window's procedure with its menu commands, the window title,
// saving the picture, and the tear-down.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "graphics/graphics_state.h"
#include "graphics/window_thread.h"
#include "host/graphics_link.h"
#include "pictures/picture_encoder.h"
#include "platform/message_box.h"
#include "platform/system_info.h"
#include "vx/graphics.h"
#include "vx/host.h"
#include "vx/support.h"

namespace graphics {
namespace {

constexpr std::chrono::milliseconds kTearDownLimit{3000};

void PaintFromSurface(const platform::WindowMessage& paint) {
  GraphicsState& state = State();
  state.paintInfo = &paint;
  raster::Rect surface{0, 0, state.surfaceWidth, state.surfaceHeight};
  {
    SurfaceAccess access;
    for (const raster::Rect& area : paint.paintArea) {
      raster::Rect from = raster::Intersect(area, surface);
      if (!from.empty()) {
        raster::Blit(*paint.canvas, raster::Point{from.left, from.top}, state.surfaceBitmap, from);
      }
    }
  }
  state.paintInfo = nullptr;
}

// The window's objects go with the window. The surface memory is given
// back, but the painter and the colour and font records stay: the client
// thread may still be drawing when the tear-down runs on another thread,
// and a drawing on an empty surface changes nothing.
void CloseWindow() {
  GraphicsState& state = State();
  {
    SurfaceAccess access;
    state.surfaceBitmap = raster::Bitmap();
  }
  {
    PendingLockHolder hold(*state.pendingLock);
    state.pendingRegion.Clear();
  }
  state.graphicsWindow->StopTimer(kFlushTimerId);
  state.graphicsWindow->PostQuit(0);
  state.graphicsWindow->DestroyWindow();
}

void CopyImageToClipboard() { State().graphicsWindow->CopyImageToClipboard(CopySurfaceBitmap()); }

void RunCommand(int id) {
  // The person picked the command, so its boxes have someone to close them.
  platform::AnsweringThePerson answering;
  switch (id) {
    case IdSavePicture: SavePictureFile(); break;
    case IdExit: DestroyGraphics(); std::exit(1);
    case IdCopyImage: CopyImageToClipboard(); break;
    case IdArrowCursor:
    case IdCrossCursor:
    case IdUpArrowCursor: ChooseCursor(id); break;
    case IdAboutLibrary: ShowLibraryInfo(); break;
    case IdSystemInfo: ShowSystemInfo(); break;
    default: break;
  }
}

}  // namespace

void GraphicsWindowProc(const platform::WindowMessage& message) {
  GraphicsState& state = State();
  switch (message.kind) {
    case platform::WindowMessageKind::Create:
      state.flushTimer = kFlushTimerId;
      state.graphicsWindow->StartTimer(kFlushTimerId, kFlushTimerPeriod);
      state.graphicsWindow->AttachMenu(state.windowMenu);
      break;
    case platform::WindowMessageKind::Paint: PaintFromSurface(message); break;
    case platform::WindowMessageKind::Close: CloseWindow(); break;
    case platform::WindowMessageKind::Character: break;  // typed characters are dropped
    case platform::WindowMessageKind::Command: RunCommand(message.command); break;
    case platform::WindowMessageKind::FlushRequest: FlushChanges(); break;
    default: break;  // the timer only wakes the loop
  }
}

platform::MenuBar BuildGraphicsMenu() {
  return platform::MenuBar{
      platform::Menu{"&File", {{"&Save picture...", IdSavePicture, false}, {}, {"E&xit", IdExit, false}}},
      platform::Menu{"&Edit",
                     {{"&Copy image to clipboard", IdCopyImage, false},
                      {},
                      {"Use &arrow cursor", IdArrowCursor, false},
                      {"Use c&ross cursor", IdCrossCursor, true},
                      {"Use &up arrow cursor", IdUpArrowCursor, false}}},
      platform::Menu{"&Help",
                     {{"&About VX Libraries...", IdAboutLibrary, false},
                      {"&System and environment info...", IdSystemInfo, false}}},
  };
}

// The backend's own built-in image serves as the icon.
std::shared_ptr<const raster::Bitmap> MakeGraphicsIcon() { return nullptr; }

void ChooseCursor(int commandId) {
  platform::WindowBackend& window = *State().graphicsWindow;
  platform::CursorShape shape = platform::CursorShape::Arrow;
  const std::pair<int, platform::CursorShape> cursors[] = {
      {IdArrowCursor, platform::CursorShape::Arrow},
      {IdCrossCursor, platform::CursorShape::Cross},
      {IdUpArrowCursor, platform::CursorShape::UpArrow},
  };
  for (const auto& [id, cursor] : cursors) {
    window.CheckMenuItem(id, false);
    if (id == commandId) shape = cursor;
  }
  window.SetCursor(shape);
  window.CheckMenuItem(commandId, true);
}

raster::Bitmap CopySurfaceBitmap() {
  GraphicsState& state = State();
  SurfaceAccess access;
  return raster::CopyOf(state.surfaceBitmap, raster::Rect{0, 0, state.surfaceWidth, state.surfaceHeight});
}

void SavePictureFile() {
  platform::SaveFileRequest request;
  request.title = "Save image as bitmap file";
  request.filterName = "Bitmap file";
  request.filterPattern = "*.bmp";
  request.defaultExtension = "bmp";
  request.askBeforeOverwriting = true;
  std::optional<std::string> path = State().graphicsWindow->ChooseSaveFile(request);
  if (!path) return;
  if (platform::WritePictureFile(*path, CopySurfaceBitmap())) {
    platform::MessageBoxStyle style;
    style.icon = platform::MessageBoxIcon::Error;
    platform::ShowMessageBox("Error writing to file.", "ZIZar application", style);
  }
}

void ShowSystemInfo() {
  // The system's version (on Linux the kernel's release stands for it).
  int major = 0;
  int minor = 0;
  platform::ReadSystemVersion(major, minor);
  char version[32];
  std::snprintf(version, sizeof version, "%d.%d", major, minor);
  std::error_code failed;
  std::string directory = std::filesystem::current_path(failed).string();
  const char* codebase = IsNtPlatform(0) ? "NT" : "9x";
  std::string text = std::string("Windows version: ") + version + "\nWindows codebase: " + codebase +
                     "\nCurrent directory: " + directory + "\n";
  platform::MessageBoxStyle style;
  style.icon = platform::MessageBoxIcon::Information;
  platform::ShowMessageBox(text, "System information for VX240Lib app", style);
}

void DestroyGraphics() {
  GraphicsState& state = State();
  // No library lock: the tear-down touches only the window link, which is
  // read-only after start-up, and it must go through even while another
  // thread holds the lock (a fatal error's box waiting for the person when
  // Ctrl+C ends the program). Drawing after it finds an empty surface.
  // The link is read only once InitGraphics has handed it over; a start
  // still under way is left to the process's end.
  if (!state.linkReady.load(std::memory_order_acquire)) return;
  // Only the first call tears down: the clean-up may come from the console
  // host and from the Exit command or QuitGraphics.
  if (state.tornDown.exchange(true)) return;
  const bool onWindowThread = std::this_thread::get_id() == state.windowThreadId.load();

  auto deadline = std::chrono::steady_clock::now() + kTearDownLimit;
  platform::WindowMessage close;
  close.kind = platform::WindowMessageKind::Close;
  bool closed = state.graphicsWindow->SendMessage(close, kTearDownLimit);
  bool loopEnded;
  if (onWindowThread) {
    // From the Exit command: the loop cannot end while this thread is in it;
    // the quit message is posted and the process ends right after.
    loopEnded = closed;
  } else {
    loopEnded = closed && state.startSignal->try_acquire_until(deadline);
  }
  if (!loopEnded) {
    platform::ShowMessageBox("Unable to properly destroy graphics window.  Possible resource leak.", "ZIZAR",
                             platform::MessageBoxStyle{});
    return;
  }
  state.windowIcon.reset();
  if (state.windowThread.joinable()) {
    // The loop has ended: the thread only returns now.
    if (onWindowThread) {
      state.windowThread.detach();
    } else {
      state.windowThread.join();
    }
  }
}

}  // namespace graphics

using namespace graphics;

void SetGraphicsTitle(std::string title) {
  LibraryAccess library;
  GraphicsState& state = State();
  std::string text(title.c_str());
  state.windowTitle = text;
  if (state.graphicsInitialized.load() && state.graphicsWindow) state.graphicsWindow->SetTitle(text);
}

std::string GraphicsTitle() {
  LibraryAccess library;
  return State().windowTitle;
}

void SaveGraphicsPicture(std::string path) {
  LibraryAccess library;
  RequireGraphics();
  std::string file(path.c_str());
  if (platform::WritePictureFile(file, CopySurfaceBitmap())) {
    FatalError("SaveGraphicsPicture: cannot write the file " + file + ".");
  }
}

void QuitGraphics() {
  LibraryAccess library;
  RequireGraphics();
  DestroyGraphics();
  std::exit(1);
}
