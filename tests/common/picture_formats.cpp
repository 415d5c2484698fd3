/*
 * Decodes one sample per format on the first call and keeps the outcome in a function-local
 * static, so later calls return it without reading the files again.
 */
#include "picture_formats.h"

#include "pictures/pictures.h"
#include "test_files.h"
#include "test_paths.h"

std::string LibraryPictureFormatsMissing() {
  static const std::string missing = [] {
    for (const char* name : {"grid.png", "block.jpg", "grid.gif"}) {
      platform::Picture picture;
      std::string reason;
      const auto bytes = ReadFileBytes(SourceTree() / "tests/pictures/samples" / name);
      if (!platform::DecodePicture(bytes, picture, reason))
        return std::string("this build does not decode ") + name + ": " + reason;
    }
    return std::string();
  }();
  return missing;
}
