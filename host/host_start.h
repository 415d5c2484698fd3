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
// 0 for "/version" and a failed set-up; an exception out of `programMain`
// passes on after the exit prompt and the clean-up.
int RunConsoleHost(const std::string& commandTail, int (*programMain)());

// For the control event path: waits (at most `milliseconds`) until a clean-up
// that another thread started has given the terminal back.
void WaitForConsoleHostClosed(int milliseconds);
