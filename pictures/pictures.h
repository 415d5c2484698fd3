// Picture files: reading a file, and decoding BMP, PNG, JPEG and GIF images
// (a GIF gives its first frame) into plain pixels.
//
// The decoders take hostile files: every error or warning of a decoder,
// premature end of data included, refuses the picture, and a header's
// dimensions are checked against the limits and against what the file can
// hold before any pixel memory is taken. Pixels are decoded row by row
// straight into the picture, so one picture costs its pixels once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// An allocator that leaves new elements uninitialised: a picture's buffer is
// written row by row by its decoder, and pages not yet written cost nothing.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using PixelBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// A decoded picture: width x height pixels, four bytes per pixel in the
// order red, green, blue, alpha (255 = opaque). Only the rectangle of
// storedWidth x storedHeight pixels at (left, top) is held, rows top first
// (a GIF whose frame covers part of its screen); every other pixel is clear.
struct Picture {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  int storedWidth = 0;
  int storedHeight = 0;
  PixelBuffer rgba;

  bool Holds(int x, int y) const {
    return x >= left && x - left < storedWidth && y >= top && y - top < storedHeight;
  }
  // Pixel (x, y) of the picture, 0 <= x < width and 0 <= y < height.
  const std::uint8_t* PixelAt(int x, int y) const {
    static constexpr std::uint8_t kClear[4] = {0, 0, 0, 0};
    if (!Holds(x, y)) return kClear;
    return rgba.data() + (static_cast<std::size_t>(y - top) * static_cast<std::size_t>(storedWidth) +
                          static_cast<std::size_t>(x - left)) *
                             4;
  }
};

// What a picture may claim: each side at most maxSide pixels, at most
// maxPixels pixels in all. The library uses kPictureLimits; a caller that
// decodes untrusted bytes in bulk may pass smaller ones.
struct PictureLimits {
  int maxSide = 0;
  std::uint64_t maxPixels = 0;
};

inline constexpr int kMaxPictureSide = 16384;
inline constexpr PictureLimits kPictureLimits{kMaxPictureSide,
                                              std::uint64_t{kMaxPictureSide} * kMaxPictureSide};

enum class DecodeResult {
  Decoded,
  Refused,    // not a picture of a known kind, damaged, truncated, or beyond the limits
  NoMemory,   // the pixels could not be allocated
  NeedsMore,  // (MeasurePicture only) the header lies beyond the bytes given
};

// Decodes an image held in memory: `size` bytes at `bytes`, the whole file.
// On any result but Decoded the picture is empty and `failureReason` holds
// the decoder's short explanation ("not a picture", "premature end of data",
// "larger than the limits"...).
DecodeResult DecodePicture(const std::uint8_t* bytes, std::size_t size, const PictureLimits& limits,
                           Picture& picture, std::string& failureReason);

// The same with the library's limits, for callers that hold the file in a vector.
inline bool DecodePicture(const std::vector<std::uint8_t>& bytes, Picture& picture,
                          std::string& failureReason) {
  return DecodePicture(bytes.data(), bytes.size(), kPictureLimits, picture, failureReason) ==
         DecodeResult::Decoded;
}

// Reads only an image's header: its kind, width and height, checked as
// DecodePicture checks them. `bytes` are the file's first `size` bytes and
// `fileSize` is the whole file's length; when the header reaches past the
// bytes given (and the file is longer), the result is NeedsMore.
DecodeResult MeasurePicture(const std::uint8_t* bytes, std::size_t size, std::uint64_t fileSize,
                            const PictureLimits& limits, int& width, int& height, std::string& failureReason);

enum class FileReadResult {
  Read,
  CannotOpen,   // missing, not a regular file (a folder, a device, a pipe), or no permission
  SizeUnknown,  // the file's size could not be asked
  NoMemory,     // no room for the bytes (also files beyond kMaxPictureFileBytes)
  CannotRead,   // the read itself failed
};

inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{1} << 30;

// Reads the file at `path` from its start: all of it, or at most `limit`
// bytes, and gives its whole length in `fileSize`. The file is opened
// without blocking and must be a regular file, so a pipe or a device is
// refused instead of waited on. A file that shrinks while it is read gives
// what could be read.
FileReadResult ReadFileStart(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                             std::uint64_t& fileSize);

inline FileReadResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::uint64_t fileSize = 0;
  return ReadFileStart(path, kMaxPictureFileBytes, bytes, fileSize);
}

}  // namespace platform
