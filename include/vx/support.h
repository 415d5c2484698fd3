// The VX support library: fatal errors, console input, text and number
// conversion. Every routine works on byte strings.
#pragma once

#include <string>

// Reports `message` on standard error ("Error: " + message) and in a modal
// box titled "Error!", then ends the process with exit status -1.
[[noreturn]] void FatalError(std::string message);

// The next line of standard input without its line end (a carriage return
// right before the line feed is dropped too). Once input has ended, what was
// read before the end, and then an empty string on every call.
std::string ReadLine();

// True once standard input has ended: every later ReadLine returns "".
bool ConsoleInputEnded();

// Read a line and convert it; on bad input print a message and "Retry: "
// and read again. If input ends first, the program ends through FatalError.
int ReadInteger();
long ReadLong();
double ReadReal();

int StringToInteger(std::string text);
double StringToReal(std::string text);
std::string FormatInteger(int value);
std::string FormatReal(double value);
std::string MakeLowerCase(std::string text);
std::string MakeUpperCase(std::string text);
