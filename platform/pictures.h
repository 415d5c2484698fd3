// Picture files: reading a file whole, and decoding BMP, PNG, JPEG and GIF
// images (a GIF gives its first frame) into plain pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A decoded picture: width x height pixels, rows top first, four bytes per
// pixel in the order red, green, blue, alpha (255 = opaque).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* PixelAt(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

enum class FileReadResult {
  Read,
  CannotOpen,   // missing, not a regular file, or no permission
  SizeUnknown,  // the file's size could not be asked
  NoMemory,     // no room for the whole file (also files beyond kMaxPictureFileBytes)
  CannotRead,   // the read itself failed
};

inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{1} << 30;

// Reads the whole file at `path` into `bytes` in one piece. A file that
// shrinks while it is read gives what could be read.
FileReadResult ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Decodes an image held in memory. On failure returns false and sets
// `failureReason` to the decoder's short explanation ("unknown image type",
// "corrupt JPEG"...). Pictures wider or higher than kMaxPictureSide pixels
// are refused.
bool DecodePicture(const std::vector<std::uint8_t>& bytes, Picture& picture, std::string& failureReason);

inline constexpr int kMaxPictureSide = 16384;

}  // namespace platform
