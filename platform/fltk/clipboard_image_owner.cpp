/*
 * Serves one picture, held as PNG and BMP bytes, to other X clients as owner of the clipboard
 * selection. X moves no data at copy time: Offer stores the bytes and claims the selection for a
 * window, and they go out only when a client asks. For that, the window's events must be passed to
 * HandleXEvent, which lets Answer write the wanted form into a property of the requestor and
 * notify it. A nonzero owner_ means the offer stands; losing the selection drops the bytes.
 */
#include "platform/fltk/clipboard_image_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::fltk {

void ClipboardImageOwner::Intern() {
  // clipboard_ doubles as the mark that all the atoms are known, which saves the round trips to
  // the server on later offers.
  if (clipboard_) return;
  clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
  targets_ = XInternAtom(display_, "TARGETS", False);
  timestamp_ = XInternAtom(display_, "TIMESTAMP", False);
  multiple_ = XInternAtom(display_, "MULTIPLE", False);
  pngType_ = XInternAtom(display_, "image/png", False);
  bmpType_ = XInternAtom(display_, "image/bmp", False);
}

bool ClipboardImageOwner::Offer(Display* display, unsigned long owner, std::vector<std::uint8_t> png,
                                std::vector<std::uint8_t> bmp) {
  // Atoms are numbers given out by one server, so another display needs them looked up again.
  if (display_ != display) clipboard_ = 0;
  display_ = display;
  Intern();
  png_ = std::move(png);
  bmp_ = std::move(bmp);
  // CurrentTime: the copy command has no event time of its own to give, and
  // the selection then answers every request made after it.
  ownedSince_ = CurrentTime;
  XSetSelectionOwner(display_, clipboard_, owner, ownedSince_);
  // XSetSelectionOwner reports no result, so the owner is read back to learn whether the claim
  // held.
  owner_ = XGetSelectionOwner(display_, clipboard_) == owner ? owner : 0;
  XFlush(display_);
  if (!owner_) {
    png_.clear();
    bmp_.clear();
  }
  return owner_ != 0;
}

// True means the event concerned this window's clipboard selection and was dealt with here; other
// events are left to the caller.
bool ClipboardImageOwner::HandleXEvent(const XEvent& event) {
  if (!owner_) return false;
  if (event.type == SelectionClear) {
    if (event.xselectionclear.window != owner_ || event.xselectionclear.selection != clipboard_) return false;
    owner_ = 0;
    png_.clear();
    bmp_.clear();
    return true;
  }
  if (event.type == SelectionRequest) {
    if (event.xselectionrequest.owner != owner_ || event.xselectionrequest.selection != clipboard_)
      return false;
    Answer(event);
    return true;
  }
  return false;
}

bool ClipboardImageOwner::WriteTarget(const XEvent& requestEvent, unsigned long property) {
  const XSelectionRequestEvent& request = requestEvent.xselectionrequest;
  auto writeBytes = [&](Atom type, const std::vector<std::uint8_t>& bytes) {
    // One property write; a picture larger than the server takes in one
    // request is refused rather than sent in pieces.
    long limit = XExtendedMaxRequestSize(display_);
    // The extended limit is 0 on a server without big requests. Limits count 4-byte units, and
    // 1024 bytes are kept free for the request itself: a limit of 65535 allows 262140 - 1024 =
    // 261116 bytes of picture.
    if (limit == 0) limit = XMaxRequestSize(display_);
    if (bytes.empty() || static_cast<long>(bytes.size()) > limit * 4 - 1024) return false;
    XChangeProperty(display_, request.requestor, property, type, 8, PropModeReplace, bytes.data(),
                    static_cast<int>(bytes.size()));
    return true;
  };
  if (request.target == targets_) {
    // Xlib takes format 32 data as an array of C longs, even where a long has 64 bits; Atom has
    // that width. The count passed below must match this list.
    Atom offered[] = {targets_, timestamp_, pngType_, bmpType_};
    XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(offered), 4);
    return true;
  }
  if (request.target == timestamp_) {
    // Copied into a long for the same reason.
    long since = static_cast<long>(ownedSince_);
    XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&since), 1);
    return true;
  }
  if (request.target == pngType_) return writeBytes(pngType_, png_);
  if (request.target == bmpType_) return writeBytes(bmpType_, bmp_);
  return false;
}

void ClipboardImageOwner::Answer(const XEvent& requestEvent) {
  const XSelectionRequestEvent& request = requestEvent.xselectionrequest;
  // Clients older than the current conventions give no property: use the
  // target's own name then.
  Atom property = request.property != None ? request.property : request.target;
  // MULTIPLE is refused here and is not among the offered targets either.
  bool written = request.target != multiple_ && WriteTarget(requestEvent, property);

  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = display_;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  // The property must be filled before the reply goes out, since the requestor reads it on notice.
  // None tells it that the request was refused, so a refusal is answered too and the requestor
  // need not wait.
  reply.xselection.property = written ? property : None;
  reply.xselection.time = request.time;
  XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
  // Without the flush the reply could stay in Xlib's output buffer while the requestor waits.
  XFlush(display_);
}

}  // namespace platform::fltk
