// The compressor's entry: welcome text, the menu, good-bye; or, given
// arguments, the command line.
#include <iostream>

#include "host/command_host.h"
#include "platform/files.h"
#include "programs/compactor/command_line.h"
#include "programs/compactor/menu.h"
#include "programs/compactor/refused_resources.h"

int main() {
  platform::FailWritesPastTheFileSizeLimit();
  if (!CommandArguments().empty()) return RunCommandLine(CommandArguments());
  std::cout << "Welcome to VX240 Compactor(tm)!" << std::endl;
  std::cout << "This program uses the Huffman coding algorithm for compression." << std::endl;
  std::cout << "Any file can be compressed by this method, often with substantial" << std::endl;
  std::cout << "savings. Decompression will faithfully reproduce the original." << std::endl;
  std::cout << std::endl;
  // The commands name their own failure; this catches the rest.
  EndOnRefusedResources("The compactor failed.", std::cout, MenuLoop);
  std::cout << std::endl;
  std::cout << "Good bye!" << std::endl;
  return 0;
}
