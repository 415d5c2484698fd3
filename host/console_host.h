// The console host's services for the rest of the host, its tests and the
// programs that probe it: the exit prompt, the clean-up, and the console
// services of this platform. What the graphics library needs of them is in
// host/graphics_link.h.
//
// The console is the terminal the program runs in. When standard input and
// standard output are both terminals the host titles and colours it; on pipes
// and files it writes no control sequence at all.
#pragma once

#include <string>

#include "host/graphics_link.h"

// The exit prompt: titles the console "Press [Enter] to exit", runs the
// exit-prompt hook, drops what the input stream itself holds and waits for
// one character (a line on a terminal; at end of input it returns at once).
void PromptForExit();

// The exit prompt at the process's exit (registered by the console set-up),
// when the program ends through exit() before its own prompt and clean-up (a
// usage error, a fatal error whose box did not show) on a console made for
// this process alone, which would take the last message away with it at
// once; elsewhere nothing.
void PromptForExitOnOwnConsole();

// The clean-up, run by the entry after the exit prompt and by the console
// control thread (Ctrl+C and the like). Only the first call acts: it writes a
// line feed to standard output, runs the clean-up hook, then gives the
// terminal back (title, colours and input mode as they were). Safe to call
// from any thread.
void CloseConsoleHost();

// The console window: $WINDOWID read once more, or 0.
ConsoleWindowId FindConsoleWindow();

// The console title: set through the terminal's title sequence (only on a
// terminal); the reader returns the title the host last set ("" before).
void SetConsoleTitleText(const std::string& title);
std::string GetConsoleTitleText();

// Writes "ZIZAR: (FAIL)" + name + ": " + the text of errno to the debug output.
void ReportApiFailure(const char* name);
