#include <iostream>
#include <string>

#include "vx/support.h"

int main() {
  std::cout << "Your name? " << std::flush;
  std::string name = ReadLine();
  std::cout << "How old are you? " << std::flush;
  int age = ReadInteger();  // asks again until the line is a number
  std::cout << "Hello, " << name << "! In ten years you will be " << age + 10 << "." << std::endl;
}
