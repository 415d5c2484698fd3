// The one shared state of the graphics library and the helpers every
// graphics operation uses: the guard, the inch/pixel conversions, the change
// recorder and the flush.
//
// Threads. Any thread may call the public operations; each runs under the
// library lock (LibraryAccess), which guards the pen, modes, region, colours,
// fonts and saved states. The window thread runs the message loop and paints
// without ever taking that lock: the pixels it copies are guarded by
// `surfaceLock` (a SurfaceAccess), the pending region by `pendingLock`, the
// pointer by `pointerLock`. A public operation that waits for the window
// thread or for time gives the library lock up meanwhile.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "graphics/font_cache.h"
#include "platform/window.h"
#include "raster/bitmap.h"
#include "raster/drawing_context.h"
#include "raster/pattern.h"
#include "raster/point.h"
#include "raster/rect.h"
#include "raster/rect_set.h"
#include "raster/rgb.h"

namespace graphics {

inline constexpr double kRoundingBias = 1e-11;
inline constexpr double kNominalResolution = 72.0;
inline constexpr double kDegreesToRadians = 0.017453292519444445;
// pi as 3.1415926535, the value the degree factor is made from.
inline constexpr double kArcPi = 3.1415926535000005;
inline constexpr std::chrono::milliseconds kLockWait{3000};
inline constexpr int kFlushTimerId = 1000;
inline constexpr std::chrono::milliseconds kFlushTimerPeriod{50};

enum RegionState { NoRegion = 0, RegionStarted = 1, RegionCollecting = 2, RegionBroken = 3 };

// A lock whose every wait is bounded at 3000 ms. A waiter whose time runs
// out writes one note to the debug output and waits on: going ahead without
// the lock would be a data race, and every holder keeps it only for a
// rectangle union or for taking the region out. Built from a mutex and a
// condition: taking and giving back a free one costs no system call.
class BoundedLock {
 public:
  void Acquire();
  void Release();

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
};

class PendingLockHolder {
 public:
  explicit PendingLockHolder(BoundedLock& lock) : lock_(lock) { lock_.Acquire(); }
  ~PendingLockHolder() { lock_.Release(); }
  PendingLockHolder(const PendingLockHolder&) = delete;
  PendingLockHolder& operator=(const PendingLockHolder&) = delete;

 private:
  BoundedLock& lock_;
};

// One named colour of the colour table.
struct ColorEntry {
  std::string name;
  double red = 0;
  double green = 0;
  double blue = 0;
};

// One saved copy of the graphics state, linked to the one saved before it.
struct SavedGraphicsState {
  double x = 0;
  double y = 0;
  std::string typeface;
  int textSize = 0;
  int textStyle = 0;
  bool erase = false;
  bool xorMode = false;
  int colorIndex = 0;
  std::unique_ptr<SavedGraphicsState> next;
};

// The lock every public operation holds while it runs: the parts below that
// say "library lock" are read and written only under it. A thread that
// already holds it may take it again (one public operation may run another).
// It is given up while its holder waits for the window thread or for time
// to pass (LibraryLockReleased), and the window thread never takes it, so
// the window thread is never held up by a program's thread.
class LibraryLock {
 public:
  void Acquire();
  void Release();
  bool HeldByThisThread() const;
  // Gives the lock up entirely and returns how often it was held.
  int ReleaseAll();
  void AcquireAgain(int depth);

 private:
  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // under mutex_
};

// The window link: the window thread, the window and the start and end
// handshake. Written while InitGraphics runs (it holds the library lock
// and waits for the window thread to make the window), read-only until the
// tear-down afterwards; the window thread reads it once startSignal told
// InitGraphics that the window is ready. A thread that has not taken the
// library lock since (the tear-down runs without it, on the control event
// thread too) first reads `linkReady`, which InitGraphics sets once the
// link is complete: that read is its hand-off.
struct WindowLink {
  std::atomic<bool> linkReady{false};
  std::atomic<bool> graphicsInitialized{false};
  std::unique_ptr<std::binary_semaphore> startSignal;
  std::thread windowThread;
  std::atomic<std::thread::id> windowThreadId{};
  std::atomic<std::thread::id> clientThreadId{};
  std::unique_ptr<platform::WindowBackend> graphicsWindow;
  std::shared_ptr<const raster::Bitmap> windowIcon;
  platform::MenuBar windowMenu;
  int flushTimer = 0;
  const platform::WindowMessage* paintInfo = nullptr;  // the paint in progress (window thread)
  std::string windowTitle;                             // library lock
  std::atomic<bool> tornDown{false};                   // DestroyGraphics ran
};

// The surface and the flush: the pixels under surfaceLock (each drawing
// primitive, each copy out of the surface), the pending region and its flag
// under pendingLock. The size and scale are set at start-up and read-only
// afterwards; surfaceDC's pen, brush and mix mode belong to the library lock.
struct SurfaceAndFlush {
  std::mutex surfaceLock;
  raster::Bitmap surfaceBitmap;
  raster::DrawingContext surfaceDC{surfaceBitmap};  // draws into surfaceBitmap
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  double pixelsPerInchX = 0;
  double pixelsPerInchY = 0;
  double windowWidthInches = 7.0;
  double windowHeightInches = 4.0;

  std::unique_ptr<BoundedLock> pendingLock;
  raster::RectSet pendingRegion;
  std::atomic<bool> changesPending{false};
};

// The pen and the drawing modes (library lock).
struct PenAndModes {
  double penX = 0;
  double penY = 0;
  raster::Pen strokePen;
  raster::Pen erasePen;
  raster::Pen invisiblePen;
  raster::Rgb eraseRGB{0x00FFFFFF};
  raster::Rgb currentRGB{0};
  // The text colour of surfaceDC: what text and the 0 bits of fill patterns
  // are painted in (set by PrepareStroke).
  raster::Rgb surfaceTextColor{0};
  std::array<raster::Pattern, 5> fillPatterns{};
  bool eraseMode = false;
  bool xorMode = false;
};

// The filled region in progress (library lock).
struct RegionInProgress {
  int regionState = NoRegion;
  double regionDensity = 0;
  std::vector<raster::Point> regionVertices;
  int regionCapacity = 0;
  int regionVertexCount = 0;
  raster::Rect regionBounds{};
};

// The pointer as the window thread last saw it. The window thread writes it
// under pointerLock and tells pointerChanged; the values are atomics so that
// the queries read them without the lock. Each press and each release is
// also counted (under pointerLock), so that a wait sees a click whose press
// and release both came before it looked again.
struct PointerState {
  std::mutex pointerLock;
  std::condition_variable pointerChanged;
  std::atomic<int> pointerX{0};
  std::atomic<int> pointerY{0};
  std::atomic<bool> pointerPressed{false};
  std::uint64_t pointerPresses = 0;
  std::uint64_t pointerReleases = 0;
};

// The colour table and the current colour (library lock).
struct Colors {
  std::vector<ColorEntry> colorTable;
  // The index of each name, by its lower-case form: a lookup stays quick
  // however many colours a program defines.
  std::unordered_map<std::string, int> colorIndexByName;
  int currentColorIndex = 0;
};

// The font cache, which holds the selected font, and the current font's
// description (library lock; filled by the text operations).
struct Fonts {
  FontCache fontCache;
  std::string currentTypeface;
  int currentTextSize = 0;
  int currentTextStyle = 0;
};

// The saved-state stack (library lock).
struct SavedStates {
  std::unique_ptr<SavedGraphicsState> savedStateTop;
};

// The one shared state of the library, made of the parts above. Every field
// keeps its documented name, so `State().penX` reads as before while the
// part it belongs to, and the lock that guards it, stand in its declaration.
struct GraphicsState : WindowLink,
                       SurfaceAndFlush,
                       PenAndModes,
                       RegionInProgress,
                       PointerState,
                       Colors,
                       Fonts,
                       SavedStates {
  LibraryLock libraryLock;
};

// The process-wide state. Never destroyed while the process runs (the
// window thread may still run while it exits); tests start it over.
GraphicsState& State();

// Holds the library lock for the length of one public operation. While it
// is held, running out of memory ends the program with the library's
// memory message instead of an uncaught exception.
class LibraryAccess {
 public:
  LibraryAccess();
  ~LibraryAccess();
  LibraryAccess(const LibraryAccess&) = delete;
  LibraryAccess& operator=(const LibraryAccess&) = delete;
};

// Gives the library lock up, when this thread holds it, for a wait on the
// window thread or on time; takes it again at the end of the scope.
class LibraryLockReleased {
 public:
  LibraryLockReleased();
  ~LibraryLockReleased();
  LibraryLockReleased(const LibraryLockReleased&) = delete;
  LibraryLockReleased& operator=(const LibraryLockReleased&) = delete;

 private:
  int depth_ = 0;
};

// Marks the calling thread as working for the library for its whole life
// (the window thread): running out of memory ends with the memory message.
void WorkForTheLibraryOnThisThread();

// The message that ends the program when the library runs out of memory.
inline constexpr const char* kOutOfMemoryMessage = "Internal error: Out of memory";

// Holds surfaceLock for one drawing primitive or one copy of pixels.
class SurfaceAccess {
 public:
  SurfaceAccess() : guard_(State().surfaceLock) {}

 private:
  std::lock_guard<std::mutex> guard_;
};

// Ends the program with "InitGraphics has not been called" unless the
// library is started.
void RequireGraphics();

// Adds a pixel rectangle (right and bottom exclusive) to the pending region.
void MarkChanged(const raster::Rect& rect);
// Shows the pending region and empties it; from the client thread through a
// request the window thread answers. Safe from any thread.
void FlushChanges();
// Fills the surface with white and shows it.
void ClearDrawing();

// Pixel positions are kept within +-1e9, so that a box's far edge
// (position plus size) still fits an int; a NaN position becomes 0.
inline constexpr double kPixelLimit = 1e9;
inline int ClampToPixels(double value) {
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -kPixelLimit, kPixelLimit));
}
inline int RoundBiased(double value) { return ClampToPixels(std::floor(value + kRoundingBias + 0.5)); }

inline int ColumnOf(double x) { return RoundBiased(x * State().pixelsPerInchX); }
inline int RowOf(double y) { return RoundBiased((State().windowHeightInches - y) * State().pixelsPerInchY); }
inline int RoundHalfUp(double value) { return ClampToPixels(std::floor(value + 0.5)); }
inline int PixelsAcross(double length) { return RoundBiased(length * State().pixelsPerInchX); }
inline int PixelsDown(double length) { return RoundBiased(length * State().pixelsPerInchY); }
inline double InchesFromColumns(int count) { return count / State().pixelsPerInchX; }
inline double InchesFromRows(int count) { return count / State().pixelsPerInchY; }
inline double DegreesToRadians(double degrees) { return degrees * kDegreesToRadians; }

// Sets the pen, the text colour and the mix mode of surfaceDC for the next
// drawing step: white in erase mode, else a new pen in the current colour;
// not-XOR mix in XOR mode, else copy.
void PrepareStroke();

// The surface colour value of a colour entry.
raster::Rgb ColorToRGBValue(const ColorEntry& entry);

// Defined by the text operations: selects a font, reusing the cache.
void ApplyFont(const std::string& name, int size, int style);

// Start-up and reset steps shared by the Parts.
void InstallStandardColors();
// The colour table as a program's start leaves it: the standard colours
// only, Black current (for a drawing started over, graphics/rerun.h).
void InstallOnlyTheStandardColors();
void ResetGraphicsState();

}  // namespace graphics
