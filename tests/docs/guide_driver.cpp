// Runs one example of docs/guide (its main compiled as GuideExample) and,
// when VX_GUIDE_PICTURE names a file, writes the drawing as it is when the
// example has finished to that file as a PNG: the picture the guide shows.
#include <cstdlib>
#include <iostream>

#include "programs/vxdraw/picture_output.h"

int GuideExample();

int main() {
  GuideExample();
  if (const char* picture = std::getenv("VX_GUIDE_PICTURE")) {
    if (auto error = vxdraw::WriteDrawing(picture, vxdraw::PictureFormat::Png)) {
      std::cerr << *error << std::endl;
      std::exit(3);
    }
  }
  return 0;
}
