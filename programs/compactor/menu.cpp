#include "programs/compactor/menu.h"

#include <iostream>
#include <string>

#include "programs/compactor/commands.h"
#include "vx/support.h"

namespace {

void WriteMenu() {
  std::cout << "Your options:" << std::endl;
  std::cout << "\tC) Compress a file" << std::endl;
  std::cout << "\tD) Decompress a file" << std::endl;
  std::cout << "\tM) Match two files (for checking results)" << std::endl;
  std::cout << "\tQ) Quit" << std::endl;
}

// Plain ASCII upper case: only a to z change; bytes 128 to 255 stay.
unsigned char AsciiUpperCase(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The first byte of the next non-empty answer, upper-cased; 'Q' once console
// input has ended, so a closed input quits instead of prompting forever.
unsigned char ReadChoice() {
  std::string answer;
  while (answer.empty()) {
    std::cout << "Enter choice: ";  // reading standard input flushes it
    answer = ReadLine();
    if (answer.empty() && ConsoleInputEnded()) return 'Q';
  }
  return AsciiUpperCase(static_cast<unsigned char>(answer[0]));
}

}  // namespace

void MenuLoop() {
  for (;;) {
    WriteMenu();
    switch (ReadChoice()) {
      case 'C': CompressFile(); break;
      case 'D': DecompressFile(); break;
      case 'M': MatchFiles(); break;
      case 'Q': return;
      default: std::cout << "That was not a valid choice. Please try again." << std::endl << std::endl; break;
    }
  }
}
