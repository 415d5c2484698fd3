// The decoders behind DecodePicture and MeasurePicture, one per format, and
// the checks they share. Internal to the picture unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/pictures.h"

namespace platform::picture_decoding {

// One decoding job. `headerOnly`: fill in the width and height only.
struct DecodeJob {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;        // bytes available
  std::uint64_t fileSize = 0;  // the whole file's length (>= size)
  PictureLimits limits;
  bool headerOnly = false;
};

// The outcome of one decoder, with the reason of a refusal.
struct Outcome {
  DecodeResult result = DecodeResult::Refused;
  std::string reason;
};

inline Outcome Refuse(std::string reason) { return Outcome{DecodeResult::Refused, std::move(reason)}; }
inline Outcome Decoded() { return Outcome{DecodeResult::Decoded, {}}; }
// The bytes ran out: a header that may go on in the rest of the file needs
// more of it; anything else is a truncated file.
inline Outcome OutOfData(const DecodeJob& job) {
  if (job.headerOnly && job.size < job.fileSize) return Outcome{DecodeResult::NeedsMore, "header cut short"};
  return Refuse("premature end of data");
}

// True when a width x height picture lies within the limits.
inline bool WithinLimits(std::uint64_t width, std::uint64_t height, const PictureLimits& limits) {
  return width > 0 && height > 0 && width <= static_cast<std::uint64_t>(limits.maxSide) &&
         height <= static_cast<std::uint64_t>(limits.maxSide) && width * height <= limits.maxPixels;
}

// What a file may cost, the same for every format and coding: at most
// kMostPixelsPerFileByte decoded pixels for each byte of the file, and
// kPixelsForAnyFile besides. So a picture of a few kilobytes never takes
// more than a few tens of megabytes, nor long to decode, whatever its
// header claims. Ordinary pictures stay far below it (a photograph about
// 10 pixels a byte, a flat drawing a few hundred, a PNG of 8 or more bits a
// pixel at most about 1032); a one-bit PNG, an arithmetic-coded or a
// progressive JPEG can claim more and is refused beyond it.
inline constexpr std::uint64_t kMostPixelsPerFileByte = 1024;
inline constexpr std::uint64_t kPixelsForAnyFile = std::uint64_t{1} << 20;

inline std::uint64_t PixelBudget(const DecodeJob& job) {
  return kMostPixelsPerFileByte * job.fileSize + kPixelsForAnyFile;
}
// True when the file may cost `pixels` decoded pixels.
inline bool FileCanHold(std::uint64_t pixels, const DecodeJob& job) { return pixels <= PixelBudget(job); }

// Gives a width x height picture room for all its pixels, or only for the
// rectangle of it at (left, top); false when memory runs out.
bool AllocatePixels(Picture& picture, int width, int height);
bool AllocatePixels(Picture& picture, int width, int height, int left, int top, int storedWidth,
                    int storedHeight);

bool LooksLikePng(const std::uint8_t* bytes, std::size_t size);
bool LooksLikeJpeg(const std::uint8_t* bytes, std::size_t size);
bool LooksLikeGif(const std::uint8_t* bytes, std::size_t size);
bool LooksLikeBmp(const std::uint8_t* bytes, std::size_t size);

Outcome DecodePng(const DecodeJob& job, Picture& picture);
Outcome DecodeJpeg(const DecodeJob& job, Picture& picture);
Outcome DecodeGif(const DecodeJob& job, Picture& picture);
Outcome DecodeBmp(const DecodeJob& job, Picture& picture);

}  // namespace platform::picture_decoding
