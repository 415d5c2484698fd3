// A program on the host that declares main with the command line's
// parameters. The host calls main with none, so this must not compile: the
// test that builds it expects the compiler's conflicting-declaration error.
#include <iostream>

int main(int argc, char** argv) {
  std::cout << argc << ' ' << argv[0] << std::endl;
  return 0;
}
