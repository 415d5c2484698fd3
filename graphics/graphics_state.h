// The one shared state of the graphics library and the helpers every
// graphics operation uses: the guard, the inch/pixel conversions, the change
// recorder and the flush.
//
// Threads. The client thread (the one that called InitGraphics) draws; the
// window thread runs the message loop and paints. Pixels are shared between
// them, so every drawing primitive and every copy out of the surface runs
// under `surfaceLock` (a SurfaceAccess). The pending region is guarded by
// `pendingLock`. The pointer fields and the flags the window thread reads
// without a lock are atomics. Everything else belongs to the client thread
// once InitGraphics has returned.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "graphics/font_cache.h"
#include "platform/raster/bitmap.h"
#include "platform/raster/drawing_context.h"
#include "platform/raster/pattern.h"
#include "platform/raster/point.h"
#include "platform/raster/rect.h"
#include "platform/raster/rect_set.h"
#include "platform/raster/rgb.h"
#include "platform/window.h"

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

struct GraphicsState {
  std::atomic<bool> graphicsInitialized{false};
  std::atomic<bool> changesPending{false};
  raster::RectSet pendingRegion;
  std::unique_ptr<BoundedLock> pendingLock;
  std::unique_ptr<std::binary_semaphore> startSignal;
  std::thread windowThread;
  std::atomic<std::thread::id> windowThreadId{};
  std::atomic<std::thread::id> clientThreadId{};
  std::unique_ptr<platform::WindowBackend> graphicsWindow;
  std::shared_ptr<const raster::Bitmap> windowIcon;
  platform::MenuBar windowMenu;
  int flushTimer = 0;
  const platform::WindowMessage* paintInfo = nullptr;  // the paint in progress
  raster::DrawingContext surfaceDC{surfaceBitmap};  // draws into surfaceBitmap
  raster::Bitmap surfaceBitmap;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  double pixelsPerInchX = 0;
  double pixelsPerInchY = 0;
  double windowWidthInches = 7.0;
  double windowHeightInches = 4.0;
  double penX = 0;
  double penY = 0;
  raster::Pen strokePen;
  raster::Pen erasePen;
  raster::Pen invisiblePen;
  raster::Rgb eraseRGB{0x00FFFFFF};
  raster::Rgb currentRGB{0};
  std::array<raster::Pattern, 5> fillPatterns{};
  bool eraseMode = false;
  bool xorMode = false;
  int regionState = NoRegion;
  double regionDensity = 0;
  std::vector<raster::Point> regionVertices;
  int regionCapacity = 0;
  int regionVertexCount = 0;
  raster::Rect regionBounds{};
  std::atomic<int> pointerX{0};
  std::atomic<int> pointerY{0};
  std::atomic<bool> pointerPressed{false};
  std::string windowTitle;  // under titleLock

  // Colours.
  std::vector<ColorEntry> colorTable;
  int currentColorIndex = 0;

  // Fonts (filled by the text operations); the selected one is the cache's.
  FontCache fontCache;
  std::string currentTypeface;
  int currentTextSize = 0;
  int currentTextStyle = 0;

  // Saved states.
  std::unique_ptr<SavedGraphicsState> savedStateTop;

  // Guards the pixels of surfaceBitmap: each primitive and each copy out.
  std::mutex surfaceLock;
  // Guards windowTitle (set from any thread).
  std::mutex titleLock;
  // The text colour of surfaceDC: what text and the 0 bits of fill patterns
  // are painted in (set by PrepareStroke).
  raster::Rgb surfaceTextColor{0};
};

// The process-wide state. Never destroyed: the window thread may still run
// while the process exits.
GraphicsState& State();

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
inline int RowOf(double y) {
  return RoundBiased((State().windowHeightInches - y) * State().pixelsPerInchY);
}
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
void ResetGraphicsState();

}  // namespace graphics
