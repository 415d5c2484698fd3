// The graphics window's start-up on its own thread, and its procedure.
#pragma once

#include <semaphore>

#include "platform/window.h"

namespace graphics {

// The window thread's start routine: makes the window and runs its message
// loop; returns the quit message's exit code.
int GraphicsThreadMain(std::binary_semaphore* startSignal);
// On the window thread: the window of the requested size fitted to the
// desktop, its surface, pens and patterns. False when no window was made.
bool CreateGraphicsWindow();
void RegisterGraphicsClass();
void MakePensAndPatterns();

// Where the graphics window goes: its bottom edge one pixel above the
// console window's top, left edges aligned, both kept on the screen.
struct WindowPlacement {
  platform::ScreenBox graphicsBox;
  platform::ScreenBox consoleBox;
};
WindowPlacement PlaceAboveConsole(platform::ScreenBox graphicsBox, platform::ScreenBox consoleBox,
                                  int screenWidth);

// The window procedure and what it runs (window thread).
void GraphicsWindowProc(const platform::WindowMessage& message);
platform::MenuBar BuildGraphicsMenu();
std::shared_ptr<const raster::Bitmap> MakeGraphicsIcon();
void ChooseCursor(int commandId);
raster::Bitmap CopySurfaceBitmap();
void SavePictureFile();
void ShowSystemInfo();

// Closes the window and ends its thread (the console host's clean-up runs
// it); afterwards the library stays "initialised" but shows nothing.
void DestroyGraphics();

inline constexpr int IdSavePicture = 320;
inline constexpr int IdExit = 323;
inline constexpr int IdCopyImage = 360;
inline constexpr int IdArrowCursor = 361;
inline constexpr int IdCrossCursor = 362;
inline constexpr int IdUpArrowCursor = 363;
inline constexpr int IdAboutLibrary = 424;
inline constexpr int IdSystemInfo = 425;

}  // namespace graphics
