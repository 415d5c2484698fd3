/*
 * Finds, moves and restricts the frame that a window manager puts around a client window. The
 * frame's box comes from the manager's published extents, or else from walking up the window tree.
 * TopLevelOf, OuterBoxOf and MoveOuterCornerTo work inside TrappingXErrors, so a window that
 * vanishes midway does not end the program through Xlib's default error handler. Managers act in
 * their own time, so the two waiting functions poll until the expected state shows or the limit
 * passes.
 */
#include "platform/fltk/window_frames.h"

#include <atomic>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace platform::fltk {
namespace {

// The motif hint fields that managers read: which of flags' parts are given,
// the frame functions and the decorations.
constexpr long kMotifHintsFunctions = 1;
constexpr long kMotifHintsDecorations = 2;
constexpr long kMotifFunctionMove = 4;
constexpr long kMotifDecorBorder = 2;
constexpr long kMotifDecorTitle = 8;
constexpr long kMotifDecorMenu = 16;

// _NET_MOVERESIZE_WINDOW's first word: gravity, which fields are given, and
// who asks (2: a pager or similar tool, which managers obey as the user).
constexpr long kMoveXGiven = 1 << 8;
constexpr long kMoveYGiven = 1 << 9;
constexpr long kSourceTool = 2 << 12;

// Xlib gives an error handler no context pointer, so the result travels through this shared flag.
std::atomic<bool> xErrorSeen{false};
int NoteXError(Display*, XErrorEvent*) {
  xErrorSeen = true;
  return 0;
}

// The 32-bit items of a property (longs, as Xlib hands them out); empty when
// it is missing or of another format.
std::vector<unsigned long> PropertyItems(Display* display, Window window, const char* name) {
  std::vector<unsigned long> items;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom property = XInternAtom(display, name, False);
  // A missing property also returns Success, but with format 0, so the list stays empty.
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    if (format == 32) {
      auto* values = reinterpret_cast<unsigned long*>(data);
      items.assign(values, values + count);
    }
    XFree(data);
  }
  return items;
}

bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A length of 0 fetches no data, only the type, which is None when the property does not exist.
  bool found = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                  &count, &after, &data) == Success &&
               type != None;
  if (data) XFree(data);
  return found;
}

// The parent of `window` (0 when it is gone) and the root.
Window ParentOf(Display* display, Window window, Window* root) {
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

// The outermost window below the root that holds `window`.
Window OutermostOf(Display* display, Window window) {
  while (window) {
    Window root = 0;
    Window parent = ParentOf(display, window, &root);
    if (parent == 0) return 0;
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

std::optional<ScreenBox> BoxOfWindow(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  Window root = attributes.root, child = 0;
  int x = 0, y = 0;  // inside the border, on the root
  if (!XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child)) return std::nullopt;
  int border = attributes.border_width;
  // With the inside at x = 100, a border of 2 and a width of 300, the box runs from 98 to 402.
  return ScreenBox{x - border, y - border, x + attributes.width + border, y + attributes.height + border};
}

// True when a manager runs that says it takes `request` (an EWMH atom name).
bool ManagerSupports(Display* display, const char* request) {
  Window root = DefaultRootWindow(display);
  std::vector<unsigned long> check = PropertyItems(display, root, "_NET_SUPPORTING_WM_CHECK");
  if (check.size() != 1) return false;
  // A manager that has gone leaves the root's property behind; its check
  // window then no longer names itself.
  std::vector<unsigned long> self =
      PropertyItems(display, static_cast<Window>(check[0]), "_NET_SUPPORTING_WM_CHECK");
  if (self.size() != 1 || self[0] != check[0]) return false;
  Atom wanted = XInternAtom(display, request, False);
  for (unsigned long supported : PropertyItems(display, root, "_NET_SUPPORTED")) {
    if (supported == wanted) return true;
  }
  return false;
}

std::optional<ScreenBox> OuterBoxUntrapped(Display* display, Window client) {
  std::vector<unsigned long> extents = PropertyItems(display, client, "_NET_FRAME_EXTENTS");
  // The four extents come in the order left, right, top, bottom. A client box starting at (104,
  // 74) with extents 4, 4, 24, 4 has its outer corner at (100, 50).
  if (extents.size() == 4) {
    std::optional<ScreenBox> box = BoxOfWindow(display, client);
    if (!box) return std::nullopt;
    box->left -= static_cast<int>(extents[0]);
    box->right += static_cast<int>(extents[1]);
    box->top -= static_cast<int>(extents[2]);
    box->bottom += static_cast<int>(extents[3]);
    return box;
  }
  Window outermost = OutermostOf(display, client);
  if (!outermost) return std::nullopt;
  return BoxOfWindow(display, outermost);
}

}  // namespace

// Calls must not nest: an inner one would reset xErrorSeen and lose an error the outer one had
// noted. Code already inside a trap therefore uses OuterBoxUntrapped rather than OuterBoxOf.
bool TrappingXErrors(Display* display, const std::function<void()>& xCalls) {
  // Lets errors of earlier requests reach the previous handler, so they are not counted against
  // xCalls.
  XSync(display, False);
  xErrorSeen = false;
  XErrorHandler previous = XSetErrorHandler(NoteXError);
  xCalls();
  // X reports errors asynchronously; this round trip brings them in while NoteXError is still
  // installed.
  XSync(display, False);
  XSetErrorHandler(previous);
  return !xErrorSeen;
}

Window TopLevelOf(Display* display, Window window) {
  Window found = 0;
  TrappingXErrors(display, [&] {
    Atom wmState = XInternAtom(display, "WM_STATE", False);
    Window current = window;
    while (current) {
      // Tested from the inside outwards, so the managed client is found before the climb reaches
      // the manager's frame around it.
      if (HasProperty(display, current, wmState)) {
        found = current;
        return;
      }
      Window root = 0;
      Window parent = ParentOf(display, current, &root);
      if (parent == 0) return;
      if (parent == root) {
        found = current;  // not managed: the child of the root
        return;
      }
      current = parent;
    }
  });
  return found;
}

std::optional<ScreenBox> OuterBoxOf(Display* display, Window client) {
  std::optional<ScreenBox> box;
  // A box is dropped if any call failed, even when it was filled in, since its parts may not
  // belong together.
  if (!TrappingXErrors(display, [&] { box = OuterBoxUntrapped(display, client); })) return std::nullopt;
  return box;
}

void MoveOuterCornerTo(Display* display, Window client, int left, int top) {
  TrappingXErrors(display, [&] {
    if (ManagerSupports(display, "_NET_MOVERESIZE_WINDOW")) {
      XEvent request{};
      request.xclient.type = ClientMessage;
      request.xclient.window = client;
      request.xclient.message_type = XInternAtom(display, "_NET_MOVERESIZE_WINDOW", False);
      request.xclient.format = 32;
      // The width and height bits are left out, so the manager keeps the size and reads only the
      // two position words.
      request.xclient.data.l[0] = NorthWestGravity | kMoveXGiven | kMoveYGiven | kSourceTool;
      request.xclient.data.l[1] = left;
      request.xclient.data.l[2] = top;
      // Sent to the root with the substructure masks, because the manager listens for requests
      // there.
      XSendEvent(display, DefaultRootWindow(display), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &request);
      return;
    }
    // A manager reads a move of the client by the client's gravity: static
    // gravity means the client's own corner, the others (as north-west, the
    // default) the frame's.
    int x = left, y = top;
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(display, client, &hints, &supplied) && (hints.flags & PWinGravity) &&
        hints.win_gravity == StaticGravity) {
      std::optional<ScreenBox> own = BoxOfWindow(display, client);
      std::optional<ScreenBox> outer = OuterBoxUntrapped(display, client);
      if (own && outer) {
        // With the client at (104, 74) in a frame at (100, 50), a target of (10, 20) moves the
        // client to (14, 44), which puts the frame's corner on the target.
        x += own->left - outer->left;
        y += own->top - outer->top;
      }
    }
    XMoveWindow(display, client, x, y);
  });
}

void AskForFixedMoveOnlyFrame(Display* display, Window client, int left, int top) {
  XSizeHints* hints = XAllocSizeHints();
  long supplied = 0;
  // Setting the hints replaces the whole property, so the present ones are read first and the
  // client's size limits survive.
  XGetWMNormalHints(display, client, hints, &supplied);
  hints->flags |= PWinGravity | USPosition;
  hints->win_gravity = NorthWestGravity;
  hints->x = left;
  hints->y = top;
  XSetWMNormalHints(display, client, hints);
  XFree(hints);

  // The fields are flags, functions, decorations, input mode and status. Xlib takes 32-bit
  // property items as longs, whatever the size of a long, so the array must not become one of a
  // fixed 32-bit type.
  long motif[5] = {kMotifHintsFunctions | kMotifHintsDecorations, kMotifFunctionMove,
                   kMotifDecorBorder | kMotifDecorTitle | kMotifDecorMenu, 0, 0};
  Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, client, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
}

bool WaitUntilOuterCornerAt(Display* display, Window client, int left, int top,
                            std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::optional<ScreenBox> box = OuterBoxOf(display, client);
    // A client whose box cannot be read ends the wait at once, without using up the limit.
    if (!box) return false;
    // The position is compared before the deadline, so a corner already in place succeeds even
    // when the time is up.
    if (box->left == left && box->top == top) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool WaitUntilViewable(Display* display, Window window, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    // Viewable means that the window and all its ancestors are mapped, so a client in a frame not
    // yet mapped still counts as waiting.
    if (attributes.map_state == IsViewable) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace platform::fltk
