// The host's own start-up and shutdown steps, for the process entry.
#pragma once

#include <string>

// Gives the program its console: the terminal taken over, titled and
// coloured, line input, the control event thread, unbuffered streams. On
// failure it has shown its own message and returns false.
bool SetUpConsole();

// The whole start of a program, in order: the switches, the console, the
// program's main, the exit prompt and the clean-up. `commandTail` is the
// command line after the program name. Returns what `programMain` returned,
// 0 for "/version", 255 for a failed set-up; an exception out of `programMain`
// passes on after the exit prompt and the clean-up.
int RunConsoleHost(const std::string& commandTail, int (*programMain)());

// The command-line tail of the C runtime's arguments: those after the
// program name, joined by single blanks.
std::string CommandTail(int argc, char** argv);

// The start of a program that is also a command (host/command_host.h):
// RunConsoleHost without arguments or with a whole-line switch, else the
// program's main alone, whose result is returned.
int RunCommandOrConsoleHost(int argc, char** argv, int (*programMain)());

// For the control event path: waits (at most `milliseconds`) until a clean-up
// that another thread started has given the terminal back.
void WaitForConsoleHostClosed(int milliseconds);
