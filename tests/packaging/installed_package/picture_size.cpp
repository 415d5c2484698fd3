// Prints the size in pixels of the picture named on its input line (a file
// in the folder "pictures"): linking it needs the picture libraries.
#include <cmath>
#include <iostream>

#include "vx/graphics.h"
#include "vx/support.h"

int main() {
  const std::string name = ReadLine();
  std::cout << std::lround(MeasurePictureWidth(name) * 72) << "x"
            << std::lround(MeasurePictureHeight(name) * 72) << std::endl;
}
