// The picture that `vxdraw -o OUT` writes once the script has run: the
// drawing surface as it is then, as a bitmap file (.bmp) or a PNG (.png).
#pragma once

#include <optional>
#include <string>

#include "pictures/picture_encoder.h"

namespace vxdraw {

using PictureFormat = platform::PictureFileFormat;

// The format that the name's extension asks for (letter case does not
// matter); none for any other name.
std::optional<PictureFormat> PictureFormatOf(const std::string& path);

// Why a picture could not be written at `path` before anything is drawn:
// the folder it goes into does not exist (or is no folder). Nothing when
// it may be written.
std::optional<std::string> CheckPictureFolder(const std::string& path);

// Writes the drawing to `path`, replacing what was there only once the new
// picture is complete. Needs InitGraphics to have run. Returns what went
// wrong, or nothing when the picture is written.
std::optional<std::string> WriteDrawing(const std::string& path, PictureFormat format);

}  // namespace vxdraw
