// Top-level windows as a window manager shows them: the frame it puts around
// a window (caption, border), where that frame is, how to move it, and what
// the frame may offer.
//
// Positions here are always those of the outer frame: what a person sees as
// the window. Without a window manager there is no frame and the outer box is
// the window itself (with its X border). All calls run on the FLTK window
// thread, whose display connection they use.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/window.h"

#include <X11/Xlib.h>
// Xlib's request class macro; after this header the name is platform's enum.
#undef CursorShape

namespace platform::fltk {

// Runs `xCalls` with X errors trapped (calls on windows of other programs,
// which may be gone, are expected to fail); false when one of them failed.
bool TrappingXErrors(Display* display, const std::function<void()>& xCalls);

// The top-level client window that holds `window`: the ancestor the manager
// manages (the one with WM_STATE), else the child of the root that holds it.
// `window` itself for one of ours; an inner window (a terminal's WINDOWID)
// gives the terminal's top-level. 0 when the window is gone.
Window TopLevelOf(Display* display, Window window);

// The outer box of the top-level `client`, frame included: the client's
// rectangle grown by the manager's _NET_FRAME_EXTENTS when it publishes them,
// else the box of the outermost window below the root that holds it.
std::optional<ScreenBox> OuterBoxOf(Display* display, Window client);

// Moves the top-level `client` so that its frame's outer top-left corner
// comes to (left, top). A manager that takes _NET_MOVERESIZE_WINDOW is asked
// with north-west gravity; otherwise the client is moved itself, with the
// frame's offset added when its gravity is static. The manager may move it
// later than this returns.
void MoveOuterCornerTo(Display* display, Window client, int left, int top);

// Before `client` is mapped: its position is that of the frame's outer corner
// (north-west gravity, user-specified, at `left`, `top`), and the frame may
// only move it: a caption, a border and a window menu, no close, minimise,
// maximise or resize (_MOTIF_WM_HINTS; managers that honour them follow).
void AskForFixedMoveOnlyFrame(Display* display, Window client, int left, int top);

// Waits until `window` is viewable (a manager maps it once it has framed
// it), at most `limit`. False when the limit passed first.
bool WaitUntilViewable(Display* display, Window window, std::chrono::milliseconds limit);

// Waits until the outer corner of the top-level `client` is at (left, top),
// at most `limit` (a zero limit looks once). False when the limit passed.
bool WaitUntilOuterCornerAt(Display* display, Window client, int left, int top,
                            std::chrono::milliseconds limit);

}  // namespace platform::fltk
