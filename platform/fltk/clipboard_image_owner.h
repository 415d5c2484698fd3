// Owner of the X CLIPBOARD selection for a copied picture.
//
// FLTK offers a copied image as image/bmp only, which many programs do not
// paste. This owner answers TARGETS, TIMESTAMP, image/png and image/bmp from
// encodings made at copy time, and keeps them until another client takes the
// selection. Everything runs on the FLTK thread with Fl::lock() held.
#pragma once

#include <cstdint>
#include <vector>

// Xlib types, declared here so that its macros stay out of this header.
struct _XDisplay;
union _XEvent;

namespace platform::fltk {

class ClipboardImageOwner {
 public:
  // Takes the selection for `owner`; returns false when the X server gave
  // it to someone else.
  bool Offer(_XDisplay* display, unsigned long owner, std::vector<std::uint8_t> png,
             std::vector<std::uint8_t> bmp);

  // Answers a selection event meant for this owner; false for any other
  // event, which FLTK then handles itself.
  bool HandleXEvent(const _XEvent& event);

  bool Owns() const { return owner_ != 0; }

 private:
  void Answer(const _XEvent& requestEvent);
  bool WriteTarget(const _XEvent& requestEvent, unsigned long property);
  void Intern();

  _XDisplay* display_ = nullptr;
  unsigned long owner_ = 0;       // the window holding the selection, 0 when none
  unsigned long ownedSince_ = 0;  // the time it was taken (0: CurrentTime)
  std::vector<std::uint8_t> png_;
  std::vector<std::uint8_t> bmp_;
  unsigned long clipboard_ = 0, targets_ = 0, timestamp_ = 0, multiple_ = 0, pngType_ = 0, bmpType_ = 0;
};

}  // namespace platform::fltk
