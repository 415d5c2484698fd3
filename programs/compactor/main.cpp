// The compressor's entry: welcome text, the menu, good-bye.
#include <iostream>

#include "programs/compactor/menu.h"

int main() {
  std::cout << "Welcome to VX240 Compactor(tm)!" << std::endl;
  std::cout << "This program uses the Huffman coding algorithm for compression." << std::endl;
  std::cout << "Any file can be compressed by this method, often with substantial" << std::endl;
  std::cout << "savings. Decompression will faithfully reproduce the original." << std::endl;
  std::cout << std::endl;
  MenuLoop();
  std::cout << std::endl;
  std::cout << "Good bye!" << std::endl;
  return 0;
}
