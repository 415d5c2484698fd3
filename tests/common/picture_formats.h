// Whether this build decodes the picture formats that come from libraries
// (PNG, JPEG, GIF), for the tests that draw such pictures to skip with the
// reason where it does not.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Empty when grid.png, block.jpg and grid.gif of the test pictures decode;
// else the reason the first that fails gives.
std::string LibraryPictureFormatsMissing();

// Skips the running test where those formats do not decode.
#define VX_SKIP_WITHOUT_LIBRARY_PICTURE_FORMATS()                                     \
  do {                                                                                \
    if (const std::string missing = LibraryPictureFormatsMissing(); !missing.empty()) \
      GTEST_SKIP() << missing;                                                        \
  } while (false)
