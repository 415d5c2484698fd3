/*
 * Picks a picture format from a file name, checks the target folder ahead of drawing, and writes
 * the finished surface. The caller passes WriteDrawing the format it got earlier, so the extension
 * is not looked at again. Both failure texts start with "cannot write" and the path.
 */
#include "programs/vxdraw/picture_output.h"

#include <filesystem>
#include <system_error>

#include "graphics/window_thread.h"
#include "vx/support.h"

namespace vxdraw {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  // The strict comparison keeps the subtraction from wrapping and gives a path that is just ".png"
  // no format.
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::string& path) {
  const std::string lower = MakeLowerCase(path);
  if (EndsWith(lower, ".bmp")) return PictureFormat::Bitmap;
  if (EndsWith(lower, ".png")) return PictureFormat::Png;
  return std::nullopt;
}

std::optional<std::string> CheckPictureFolder(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare name such as out.png has no parent path, so there is no folder to look up.
  if (folder.empty()) return std::nullopt;
  std::error_code failed;
  const std::filesystem::file_status status = std::filesystem::status(folder, failed);
  if (std::filesystem::is_directory(status)) return std::nullopt;
  const std::errc reason =
      std::filesystem::exists(status) ? std::errc::not_a_directory : std::errc::no_such_file_or_directory;
  return "cannot write " + path + ": " + std::make_error_code(reason).message();
}

std::optional<std::string> WriteDrawing(const std::string& path, PictureFormat format) {
  if (auto failure = platform::WritePictureFile(path, graphics::CopySurfaceBitmap(), format))
    return "cannot write " + path + ": " + *failure;
  return std::nullopt;
}

}  // namespace vxdraw
