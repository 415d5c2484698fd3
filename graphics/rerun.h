// What a program that runs one drawing over and over in the same window
// needs beyond the public operations (vxdraw's watch): a start from the
// state that a program's first InitGraphics gives, without a new window; a
// way to end the library's waits early; and the drawing kept and put back.
#pragma once

#include "raster/bitmap.h"

namespace graphics {

// Starts the drawing over in the open window as the first InitGraphics of
// a program leaves it: a white drawing, the pen at (0, 0), no modes, no
// region, no saved states, Arial 12 plain, the standard colours only with
// Black current, and the title "Graphics Window". The window keeps its
// place and its size. Needs InitGraphics to have run.
void StartDrawingAfresh();

// A test that ends the library's waits (Pause, AwaitPointerPress,
// AwaitPointerRelease) early: a wait returns as soon as it gives true.
// Null, as at start, leaves the waits as they are documented.
using WaitEnder = bool (*)();
void SetWaitEnder(WaitEnder ender);
// Has the waits in progress ask their test again: call it after whatever
// makes the test true has happened.
void WakeWaits();

// A copy of the drawing as it is now, and the drawing replaced by one such
// copy (of the same size) and shown. Need InitGraphics to have run.
raster::Bitmap CopyOfDrawing();
void ShowCopyOfDrawing(const raster::Bitmap& drawing);

// Whether the waits are to end now (the test set above gives true); for
// the waits themselves, under the pointer lock.
bool WaitsToEnd();

}  // namespace graphics
