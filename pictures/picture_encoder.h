// The picture files the library writes: the drawing as a bitmap file, or as
// a PNG when the name asks for one. One way for every writer (the Save
// picture command, SaveGraphicsPicture, vxdraw -o).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raster/bitmap.h"

namespace platform {

enum class PictureFileFormat { Bitmap, Png };

// PNG for a name ending in ".png" in any letter case; a bitmap file for
// every other name.
PictureFileFormat PictureFileFormatFor(const std::string& path);

// The file's bytes; empty when the picture cannot be encoded (too large for
// the format, or the encoder failed).
std::vector<std::uint8_t> EncodePictureFile(const raster::Bitmap& picture, PictureFileFormat format);

// Writes the picture at `path` in `format`, replacing an earlier file only
// once the new one is complete (WriteFileReplacing). Nothing, or the reason
// it could not be written.
std::optional<std::string> WritePictureFile(const std::string& path, const raster::Bitmap& picture,
                                            PictureFileFormat format);
// The same in the format the name asks for (PictureFileFormatFor).
std::optional<std::string> WritePictureFile(const std::string& path, const raster::Bitmap& picture);

}  // namespace platform
