// InitGraphics and the window thread: start-up handshake, window creation
// fitted to the desktop, placement above the console, the message loop.
#include "graphics/window_thread.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <system_error>

#include "graphics/graphics_state.h"
#include "host/graphics_link.h"
#include "vx/graphics.h"
#include "vx/host.h"
#include "vx/support.h"

namespace graphics {
namespace {

// Opens the graphics window on a thread of its own and keeps it running. InitGraphics, holding the
// library lock, starts GraphicsThreadMain and waits on a semaphore; the thread makes the window
// and its drawing surface, resets the drawing state, releases the semaphore and goes on to its
// message loop. InitGraphics then lines the window up with the console and marks the link ready.
// Both sides share the object State() returns, and graphicsInitialized tells InitGraphics whether
// the start succeeded. A size asked for through RequestWindowSize counts only before that start.
constexpr std::chrono::milliseconds kStartLimit{3000};
constexpr int kFirstWindowLeft = 10;
constexpr int kFirstWindowTop = 2;
// Both reserves are taken off the desktop before the window is fitted, after division by
// kNominalResolution turns them into inches.
constexpr double kReserveAcross = 35;          // nominal pixels
constexpr double kReserveDown = 32.0 + 115.0;  // nominal pixels
constexpr int kMouseButtonMask = platform::kLeftButton | platform::kRightButton | platform::kMiddleButton;

// InitGraphics installs this as the exit-prompt hook, so the graphics window's title also tells
// the user what the program is waiting for.
void ShowGraphicsTitleAtExitPrompt() { SetGraphicsTitle("Press [Enter] to exit"); }

void PlaceWindows() {
  platform::WindowBackend& window = *State().graphicsWindow;
  window.HideExternalWindow(consoleWindow);
  // The console is fitted to ten rows before its box is read, because the placement depends on the
  // box it has afterwards.
  FitConsoleWindow(10);
  platform::ScreenBox graphicsBox = window.WindowBox();
  std::optional<platform::ScreenBox> consoleBox = window.ExternalWindowBox(consoleWindow);
  if (!consoleBox) {
    // No console window to line up with: the window stays where it was made.
    window.MoveWindow(graphicsBox.left, graphicsBox.top);
    return;
  }
  WindowPlacement placed = PlaceAboveConsole(graphicsBox, *consoleBox, window.DesktopSize().width);
  window.MoveWindow(placed.graphicsBox.left, placed.graphicsBox.top);
  window.MoveExternalWindow(consoleWindow, placed.consoleBox.left, placed.consoleBox.top);
}

}  // namespace

// Works on copies of the boxes and moves no window itself. Example: graphics (10, 2)-(510, 402),
// console left 700 and top 300, screen width 1024. Aligning gives graphics left 700, top -100,
// bottom 300. Both then go down 100, so the graphics top is 0 and the console top 400. The right
// edge, 1200, is 176 too far, so both go left to 524.
WindowPlacement PlaceAboveConsole(platform::ScreenBox graphicsBox, platform::ScreenBox consoleBox,
                                  int screenWidth) {
  auto moveAcross = [](platform::ScreenBox& box, int by) {
    box.left += by;
    box.right += by;
  };
  auto moveDown = [](platform::ScreenBox& box, int by) {
    box.top += by;
    box.bottom += by;
  };
  moveAcross(graphicsBox, consoleBox.left - graphicsBox.left);
  moveDown(graphicsBox, consoleBox.top - graphicsBox.bottom);
  if (graphicsBox.top < 0) {
    // The console moves first, while graphicsBox.top still holds the overshoot; the next line
    // brings it to 0.
    moveDown(consoleBox, -graphicsBox.top);
    moveDown(graphicsBox, -graphicsBox.top);
  }
  if (graphicsBox.right > screenWidth) {
    int excess = graphicsBox.right - screenWidth;
    moveAcross(graphicsBox, -excess);
    moveAcross(consoleBox, -excess);
  }
  return WindowPlacement{graphicsBox, consoleBox};
}

// Must run before the window is created, since the creation request carries the icon.
void RegisterGraphicsClass() {
  GraphicsState& state = State();
  state.windowIcon = MakeGraphicsIcon();
  state.windowMenu = BuildGraphicsMenu();
}

void MakePensAndPatterns() {
  GraphicsState& state = State();
  state.currentRGB = raster::kBlack;
  state.eraseRGB = raster::kWhite;
  state.strokePen = raster::Pen::Solid(raster::kBlack);
  // Reads eraseRGB, so that colour has to be set first.
  state.erasePen = raster::Pen::Solid(state.eraseRGB);
  state.invisiblePen = raster::Pen::Null();
  state.fillPatterns = {
      raster::Pattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      raster::Pattern{{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}},
      raster::Pattern{{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
      raster::Pattern{{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}},
      raster::Pattern{{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
  };
  state.surfaceDC.SetPen(state.strokePen);
}

bool CreateGraphicsWindow() {
  GraphicsState& state = State();
  RegisterGraphicsClass();
  // A provisional value; the fit to the desktop below replaces it.
  state.pixelsPerInchX = state.pixelsPerInchY = kNominalResolution;
  state.graphicsInitialized = true;

  state.graphicsWindow = platform::OpenWindowBackend();
  platform::WindowBackend& window = *state.graphicsWindow;
  platform::ScreenSize desktop = window.DesktopSize();
  double availableWidth = desktop.width / kNominalResolution - kReserveAcross / kNominalResolution;
  double availableHeight = desktop.height / kNominalResolution - kReserveDown / kNominalResolution;
  // The smaller ratio wins and serves both axes, so the drawing keeps its proportions. A window 10
  // inches wide with 8 available gives 0.8; 6 inches high with 3 available gives 0.5; the scale is
  // 0.5. It never rises above 1.
  double scale = 1.0;
  if (state.windowWidthInches > availableWidth) {
    scale = std::min(scale, availableWidth / state.windowWidthInches);
  }
  if (state.windowHeightInches > availableHeight) {
    scale = std::min(scale, availableHeight / state.windowHeightInches);
  }
  state.pixelsPerInchX = state.pixelsPerInchY = kNominalResolution * scale;
  // A size of less than a pixel still gets one.
  int width = std::max(1, RoundBiased(state.windowWidthInches * state.pixelsPerInchX));
  int height = std::max(1, RoundBiased(state.windowHeightInches * state.pixelsPerInchY));

  platform::WindowCreation creation;
  state.windowTitle = "Graphics Window";
  creation.title = state.windowTitle;
  creation.left = kFirstWindowLeft;
  creation.top = kFirstWindowTop;
  creation.width = width;
  creation.height = height;
  creation.owner = consoleWindow;
  creation.icon = state.windowIcon;
  creation.procedure = GraphicsWindowProc;
  if (!window.CreateWindow(creation)) {
    std::cout << "InitGraphics: CreateGraphicsWindow failed." << std::endl;
    state.windowIcon.reset();
    state.windowMenu.clear();
    // InitGraphics reads this flag once the semaphore is released; false is how it learns that no
    // window was made.
    state.graphicsInitialized = false;
    return false;
  }

  platform::ScreenSize client = window.ClientSize();
  // Adds what the frame took from the client area. If 500 was asked for and the client came out
  // 484 wide, the window is resized to 516.
  window.ResizeWindow(width + (width - client.width), height + (height - client.height));
  // Measured again, so the bitmap matches the client area actually obtained, even if the resize
  // was not granted in full.
  client = window.ClientSize();
  state.surfaceWidth = client.width;
  state.surfaceHeight = client.height;
  try {
    SurfaceAccess access;
    state.surfaceBitmap = raster::Bitmap(state.surfaceWidth, state.surfaceHeight);
  } catch (const std::bad_alloc&) {
    FatalError("Internal error: Can't create offscreen bitmap");
  }
  MakePensAndPatterns();
  return true;
}

// Until startSignal is released this thread works for InitGraphics, which
// holds the library lock meanwhile; afterwards it takes no part of the state
// that the library lock guards.
int GraphicsThreadMain(std::binary_semaphore* startSignal) {
  GraphicsState& state = State();
  WorkForTheLibraryOnThisThread();
  state.graphicsInitialized = true;
  state.windowThreadId = std::this_thread::get_id();
  InstallStandardColors();
  if (!CreateGraphicsWindow()) {
    // InitGraphics finds the library not started and gives up at once.
    startSignal->release();
    return 0;
  }
  ClearDrawing();  // on this thread it repaints directly
  ResetGraphicsState();
  // Released only after the clearing and the reset, so InitGraphics continues with a finished
  // drawing state.
  startSignal->release();

  platform::WindowBackend& window = *state.graphicsWindow;
  int exitCode = 0;
  for (;;) {
    platform::WindowMessage message = window.NextMessage();
    if (message.kind == platform::WindowMessageKind::Quit) {
      exitCode = message.exitCode;
      break;
    }
    // Show the drawing while the program waits at a console prompt; the
    // 50 ms timer brings a message at least that often.
    if (state.changesPending.load() && IsConsoleReadPending()) {
      RequireGraphics();
      FlushChanges();
    }
    if (message.kind == platform::WindowMessageKind::Mouse) {
      {
        // Position, button state and counters change under one lock, so a waiter holding it sees
        // them as one consistent set.
        std::lock_guard<std::mutex> hold(state.pointerLock);
        // Keeps the low 16 bits: a coordinate of -1 is stored as 65535.
        state.pointerX.store(message.mouseX & 0xFFFF, std::memory_order_relaxed);
        state.pointerY.store(message.mouseY & 0xFFFF, std::memory_order_relaxed);
        // The three buttons count as one. Left down, then right down as well, then both up
        // together makes one press and one release.
        const bool pressed = (message.buttons & kMouseButtonMask) != 0;
        if (pressed != state.pointerPressed.load(std::memory_order_relaxed))
          ++(pressed ? state.pointerPresses : state.pointerReleases);
        state.pointerPressed.store(pressed, std::memory_order_relaxed);
      }
      state.pointerChanged.notify_all();
    }
    GraphicsWindowProc(message);
  }
  // A second release, after the one that reported the start: the message loop has ended.
  startSignal->release();
  return exitCode;
}

}  // namespace graphics

using namespace graphics;

void InitGraphics() {
  LibraryAccess library;
  GraphicsState& state = State();
  // With graphics already running, a further call only clears the drawing and resets the state;
  // window and thread stay.
  if (state.graphicsInitialized.load()) {
    ClearDrawing();
    ResetGraphicsState();
    return;
  }
  if (programInstance == nullptr) {
    FatalError(
        "VX Libraries were not initialized properly.\n\nMost likely, you created your project as "
        "\"Win32 Console Application\" instead of \"Win32 Application\".  You must use \"Win32 "
        "Application\" for ZIZar programs.");
  }
  SetExitPromptHook(ShowGraphicsTitleAtExitPrompt);
  SetCleanupHook(DestroyGraphics);

  // After a start that gave up, the old window thread may still run and use
  // the old objects: they are left to it rather than freed.
  state.pendingRegion.Clear();
  state.pendingLock.release();
  state.pendingLock = std::make_unique<BoundedLock>();
  state.clientThreadId = std::this_thread::get_id();
  // This is the unique_ptr's release: it gives up the old semaphore without deleting it or raising
  // its count. A late window thread still holds a raw pointer to it.
  state.startSignal.release();
  state.startSignal = std::make_unique<std::binary_semaphore>(0);
  // Assigning to a std::thread that is still joinable would end the program through
  // std::terminate.
  if (state.windowThread.joinable()) state.windowThread.detach();
  try {
    state.windowThread = std::thread(GraphicsThreadMain, state.startSignal.get());
  } catch (const std::system_error&) {
    ShowLibraryWarning(
        "InitGraphics(): Unable to create the graphics window, because the message thread could "
        "not be created.");
    state.graphicsInitialized = false;
    return;
  }
  if (!state.startSignal->try_acquire_for(kStartLimit)) {
    ShowLibraryWarning(
        "InitGraphics(): Unable to create the graphics window, because window creation time "
        "exceeded the time limit.");
    // Clearing the flag lets a later InitGraphics attempt a fresh start instead of taking the
    // short path above.
    state.graphicsInitialized = false;
    return;
  }
  if (!state.graphicsInitialized.load()) return;  // no window could be made
  PlaceWindows();
  // Stored last and with release order, so a thread that reads true with acquire order also sees
  // the finished set-up.
  state.linkReady.store(true, std::memory_order_release);
}

void RequestWindowSize(double widthInches, double heightInches) {
  LibraryAccess library;
  // Written so that NaN is refused too.
  if (!(widthInches > 0 && heightInches > 0 && std::isfinite(widthInches) && std::isfinite(heightInches)))
    FatalError("RequestWindowSize: Width and height must be positive numbers of inches");
  GraphicsState& state = State();
  // Once graphics has started, a valid request is ignored without a message, as
  // CreateGraphicsWindow has its size already.
  if (state.graphicsInitialized.load()) return;
  state.windowWidthInches = widthInches;
  state.windowHeightInches = heightInches;
}
