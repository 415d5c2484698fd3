#include <iostream>
#include <sstream>
#include <string>

#include "platform/console_reads.h"
#include "vx/support.h"

std::string ReadLine() {
  std::string line;
  {
    platform::ConsoleReadScope waiting;
    std::getline(std::cin, line);
  }
  // Text-mode input: a carriage return that ends a line (CR LF) is part of
  // the line end, not of the line. A line cut off by the end of input keeps
  // its bytes as they are.
  if (!std::cin.eof() && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool ConsoleInputEnded() { return std::cin.eof() || std::cin.bad(); }

namespace {

// One pass of a number reader: the line holds exactly one number, with white
// space allowed around it. Prints the complaint and returns false otherwise.
template <typename Number>
bool ParseNumberLine(const std::string& line, const char* complaint, Number& value) {
  std::istringstream in(line.c_str());  // the text ends at its first NUL byte
  if (!(in >> value)) {
    std::cout << complaint << std::endl;
    return false;
  }
  char extra;
  if (in >> extra) {
    std::cout << "Unexpected character: '" << extra << "'" << std::endl;
    return false;
  }
  return true;
}

template <typename Number>
Number ReadNumber(const char* readerName, const char* complaint) {
  for (;;) {
    std::string line = ReadLine();
    Number value{};
    if (ParseNumberLine(line, complaint, value)) return value;
    if (ConsoleInputEnded())
      FatalError(std::string(readerName) + " failed. Console input ended before a valid number was entered.");
    std::cout << "Retry: ";
  }
}

}  // namespace

int ReadInteger() { return ReadNumber<int>("ReadInteger", "Please enter an integer."); }
long ReadLong() { return ReadNumber<long>("ReadLong", "Please enter an integer."); }
double ReadReal() { return ReadNumber<double>("ReadReal", "Please enter a real nmber."); }
