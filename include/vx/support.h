/// @file
/// The VX support library: fatal errors, console input, text and number
/// conversion. Every routine works on byte strings, and every one may be
/// called at any time, before and after InitGraphics, with or without the
/// console host.
///
/// A failure is never returned: a routine that meets bad input ends the
/// program through FatalError, with the message given under "Fatal errors".
#pragma once

#include <string>

/// Reports a failure and ends the program.
///
/// Flushes standard output, writes "Error: " + message and a line feed on
/// standard error, shows the same text in a modal box titled "Error!" (a
/// window when there is a display, otherwise on the terminal) and waits
/// until it is closed, and ends the process with exit status -1 (255 as the
/// shell shows it), without the console host's exit prompt.
///
/// The box opens only where someone can answer it: when standard error is
/// a terminal (the console on Windows), or when the program has no terminal
/// and every standard stream is closed or the null device (started from a
/// desktop menu). With a pipe, a socket or a file on any standard stream
/// the line on standard error is all, and the process ends at once. A
/// signal (Ctrl+C, SIGTERM) ends the process while the box is open.
/// @param message the sentence that says what failed, for example
///   "InitGraphics has not been called".
[[noreturn]] void FatalError(std::string message);

/// Reads the next line of standard input.
///
/// Output written so far is shown first. While the program waits here the
/// graphics window shows what has been drawn.
/// @return the line without its line end (a carriage return right before
///   the line feed is dropped too). Once input has ended: what was read
///   before the end, and then an empty string on every call.
std::string ReadLine();

/// Tells whether standard input has ended.
/// @return true once standard input has ended (or failed): every later
///   ReadLine returns "".
bool ConsoleInputEnded();

/// Reads a line holding one integer (blanks around it allowed) and returns
/// it.
///
/// On bad input it prints "Please enter an integer." (or "Unexpected
/// character: 'c'" when something follows the number), then "Retry: ", and
/// reads again.
/// @return the integer, in the range of int.
/// @par Fatal errors
/// - "ReadInteger failed. Console input ended before a valid number was
///   entered." when input ends first.
int ReadInteger();

/// Reads a line holding one integer of the range of long, as ReadInteger
/// does.
/// @return the integer.
/// @par Fatal errors
/// - "ReadLong failed. Console input ended before a valid number was
///   entered." when input ends first.
long ReadLong();

/// Reads a line holding one real number (as C++ reads a double: 2, -0.5,
/// 1e3) and returns it.
///
/// On bad input it prints "Please enter a real nmber." (or "Unexpected
/// character: 'c'"), then "Retry: ", and reads again.
/// @return the number.
/// @par Fatal errors
/// - "ReadReal failed. Console input ended before a valid number was
///   entered." when input ends first.
double ReadReal();

/// Converts text to an int.
/// @param text an optional sign and decimal digits, with white space allowed
///   around them; the text ends at its first NUL byte.
/// @return the number.
/// @par Fatal errors
/// - "StringToInteger called on illegal number " followed by the text, when
///   the text is not one number in the range of int (empty, "4 2", "3.5",
///   "0x10", beyond 32 bits).
int StringToInteger(std::string text);

/// Converts text to a double.
/// @param text a number as C++ reads a double (2, -0.5, .5, 1e3,
///   2.5E-3), with white space allowed around it; the text ends at its first
///   NUL byte.
/// @return the number.
/// @par Fatal errors
/// - "StringToReal called on illegal number " followed by the text, when
///   the text is not one number a double can hold ("1,5", "1e999").
double StringToReal(std::string text);

/// Writes an int in decimal.
/// @param value any int.
/// @return the digits, with a leading minus sign for negative values and no
///   blanks or leading zeros ("0", "-2147483648").
std::string FormatInteger(int value);

/// Writes a double as a stream does with default settings.
/// @param value any double.
/// @return at most 6 significant digits, trailing zeros and point dropped,
///   exponent notation below 1e-4 and from 1e6 on ("2.5", "100", "3.14159",
///   "1.23457e+06").
std::string FormatReal(double value);

/// Lower-cases the ASCII letters of a copy.
/// @param text any bytes.
/// @return the copy with A to Z turned into a to z; other bytes unchanged.
std::string MakeLowerCase(std::string text);

/// Upper-cases the ASCII letters of a copy.
/// @param text any bytes.
/// @return the copy with a to z turned into A to Z; other bytes unchanged.
std::string MakeUpperCase(std::string text);
