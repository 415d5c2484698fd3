/*
 * Turns a bitmap in memory into a picture file's bytes and puts them on disk. The shorter
 * WritePictureFile takes the format from the path and calls the longer one, which encodes the
 * whole file before any writing starts. An empty byte vector means that encoding failed, and then
 * the file at the path is left alone.
 */
#include "pictures/picture_encoder.h"

#include "pictures/bitmap_file.h"
#include "pictures/png_encoder.h"
#include "platform/files.h"

namespace platform {

PictureFileFormat PictureFileFormatFor(const std::string& path) {
  constexpr char kPng[] = ".png";
  constexpr std::size_t kLength = sizeof kPng - 1;
  if (path.size() < kLength) return PictureFileFormat::Bitmap;
  // Compares the last four characters, lowering only A to Z: for "a.PNG" these are indexes 1 to 4.
  for (std::size_t i = 0; i < kLength; ++i) {
    char c = path[path.size() - kLength + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kPng[i]) return PictureFileFormat::Bitmap;
  }
  return PictureFileFormat::Png;
}

std::vector<std::uint8_t> EncodePictureFile(const raster::Bitmap& picture, PictureFileFormat format) {
  if (format == PictureFileFormat::Bitmap) return EncodeBitmapFile(picture);
  std::vector<std::uint8_t> rgb;
  // Three bytes a pixel: alpha is not passed on to EncodePng.
  rgb.reserve(static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height()) * 3);
  for (std::uint32_t pixel : picture.pixels()) {
    const raster::Rgb colour(pixel);
    rgb.insert(rgb.end(), {colour.r(), colour.g(), colour.b()});
  }
  return EncodePng(picture.width(), picture.height(), rgb.data());
}

std::optional<std::string> WritePictureFile(const std::string& path, const raster::Bitmap& picture,
                                            PictureFileFormat format) {
  const std::vector<std::uint8_t> bytes = EncodePictureFile(picture, format);
  if (bytes.empty()) return std::string("the picture cannot be encoded");
  return WriteFileReplacing(path, bytes);
}

std::optional<std::string> WritePictureFile(const std::string& path, const raster::Bitmap& picture) {
  return WritePictureFile(path, picture, PictureFileFormatFor(path));
}

}  // namespace platform
