// Picture files: the choice of decoder by the file's first bytes (the file
// reads are in picture_file.cpp).
#include "pictures/pictures.h"

#include <algorithm>
#include <new>

#include "pictures/picture_decoders.h"

namespace platform {

namespace {

using picture_decoding::DecodeJob;
using picture_decoding::Outcome;

// Picks the decoder by signature alone; a file's name plays no part. When nothing matches, fewer
// than 8 bytes of a longer file give NeedsMore: "GIF89" is one byte short of what LooksLikeGif
// asks for.
Outcome RunDecoder(const DecodeJob& job, Picture& picture) {
  namespace d = picture_decoding;
  if (job.size == 0) return d::Refuse("empty file");
  if (d::LooksLikePng(job.bytes, job.size)) return d::DecodePng(job, picture);
  if (d::LooksLikeJpeg(job.bytes, job.size)) return d::DecodeJpeg(job, picture);
  if (d::LooksLikeGif(job.bytes, job.size)) return d::DecodeGif(job, picture);
  if (d::LooksLikeBmp(job.bytes, job.size)) return d::DecodeBmp(job, picture);
  // Too few bytes to tell the kind: more of the file may tell.
  if (job.size < 8 && job.fileSize > job.size) return Outcome{DecodeResult::NeedsMore, "header cut short"};
  return d::Refuse("not a picture of a known kind");
}

}  // namespace

// Sizes the buffer for the stored rectangle only: a 10 x 10 frame on a 100 x 50 screen takes 400
// bytes. The new bytes are uninitialised, so the decoder must write each stored pixel. The
// dimensions are set only once the memory is there.
bool picture_decoding::AllocatePixels(Picture& picture, int width, int height, int left, int top,
                                      int storedWidth, int storedHeight) {
  try {
    picture.rgba.resize(static_cast<std::size_t>(storedWidth) * static_cast<std::size_t>(storedHeight) * 4);
  } catch (const std::bad_alloc&) {
    picture.rgba = PixelBuffer();
    return false;
  }
  picture.width = width;
  picture.height = height;
  picture.left = left;
  picture.top = top;
  picture.storedWidth = storedWidth;
  picture.storedHeight = storedHeight;
  return true;
}

bool picture_decoding::AllocatePixels(Picture& picture, int width, int height) {
  return AllocatePixels(picture, width, height, 0, 0, width, height);
}

DecodeResult DecodePicture(const std::uint8_t* bytes, std::size_t size, const PictureLimits& limits,
                           Picture& picture, std::string& failureReason) {
  picture = Picture{};
  failureReason.clear();
  // The bytes are the whole file, so fileSize equals size and running out of them means
  // truncation.
  const DecodeJob job{bytes, size, size, limits, false};
  Outcome outcome = RunDecoder(job, picture);
  // A caller with the whole file has no more to give, so NeedsMore becomes a refusal.
  if (outcome.result == DecodeResult::NeedsMore) outcome = picture_decoding::Refuse(outcome.reason);
  if (outcome.result != DecodeResult::Decoded) {
    // A decoder may fail after some rows are written; this drops them along with the dimensions.
    picture = Picture{};
    failureReason = outcome.reason.empty() ? "unknown failure" : outcome.reason;
  }
  return outcome.result;
}

DecodeResult MeasurePicture(const std::uint8_t* bytes, std::size_t size, std::uint64_t fileSize,
                            const PictureLimits& limits, int& width, int& height,
                            std::string& failureReason) {
  width = height = 0;
  failureReason.clear();
  Picture header;
  // Keeps fileSize at least size, as DecodeJob requires, even when the caller passes a smaller
  // length. The pixel budget comes from this length, not from the bytes at hand.
  const DecodeJob job{bytes, size, std::max<std::uint64_t>(fileSize, size), limits, true};
  Outcome outcome = RunDecoder(job, header);
  // Out of bytes with nothing more in the file is a truncated file.
  if (outcome.result == DecodeResult::NeedsMore && job.fileSize <= size)
    outcome = picture_decoding::Refuse("premature end of data");
  // On any other result width and height stay 0.
  if (outcome.result == DecodeResult::Decoded) {
    width = header.width;
    height = header.height;
  } else {
    failureReason = outcome.reason.empty() ? "unknown failure" : outcome.reason;
  }
  return outcome.result;
}

}  // namespace platform
