// Included ahead of each example of the guide: the example's `int main()`
// becomes GuideExample, which the driver (guide_driver.cpp) calls before it
// saves the drawing. The example's body runs as a void function, so that it
// needs no return statement, as main needs none.
#pragma once
#define main()         \
  GuideExample();      \
  void GuideBody();    \
  int GuideExample() { \
    GuideBody();       \
    return 0;          \
  }                    \
  void GuideBody()
