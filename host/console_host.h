// The console host's services for the rest of the library, the graphics
// library above all: the host globals, the exit prompt and the clean-up with
// the hooks through which the graphics library adds its own steps, and the
// console services of this platform.
//
// The console is the terminal the program runs in. When standard input and
// standard output are both terminals the host titles and colours it; on pipes
// and files it writes no control sequence at all.
#pragma once

#include <string>

// The console window: the terminal's X window id as the terminal announces it
// in $WINDOWID, or 0 when it is not known (a text console, a remote session,
// pipes). Owner of the graphics window and reference for its placement.
using ConsoleWindowId = unsigned long;

// Non-null once the host's start-up has run; the entry sets it on the normal
// path (not for "/version"). Null means the program did not start through the
// host. Tests of the graphics library may set it themselves.
extern void* programInstance;

// Set once by the console set-up; 0 when not known.
extern ConsoleWindowId consoleWindow;

// The exit prompt: titles the console "Press [Enter] to exit", runs the
// exit-prompt hook, drops what the input stream itself holds and waits for
// one character (a line on a terminal; at end of input it returns at once).
void PromptForExit();

// The clean-up, run by the entry after the exit prompt and by the console
// control thread (Ctrl+C and the like). Only the first call acts: it writes a
// line feed to standard output, runs the clean-up hook, then gives the
// terminal back (title, colours and input mode as they were). Safe to call
// from any thread.
void CloseConsoleHost();

// Hooks for the graphics library (the host does not depend on it). The
// exit-prompt hook runs in PromptForExit right after the console title is
// set; the clean-up hook runs in CloseConsoleHost after its line feed. Pass
// nullptr to remove a hook.
using HostHook = void (*)();
void SetExitPromptHook(HostHook hook);
void SetCleanupHook(HostHook hook);

// The console window: $WINDOWID read once more, or 0.
ConsoleWindowId FindConsoleWindow();

// The console should show n + 1 text rows. The terminal belongs to the user,
// so its size is left as it is; a terminal whose size cannot be read is
// reported to the debug output ("GetConsoleWindowInfo").
void FitConsoleWindow(int rows);

// True exactly while the main thread is blocked reading console input: a read
// is in progress and no input is ready for it. Costs one atomic load and one
// poll with time-out 0; it never touches what the user types.
bool IsConsoleReadPending();

// The console title: set through the terminal's title sequence (only on a
// terminal); the reader returns the title the host last set ("" before).
void SetConsoleTitleText(const std::string& title);
std::string GetConsoleTitleText();

// True for the family of systems the library targets (every system it runs
// on); with requireVersion4 non-zero, true only for the old version 4 of that
// family, which no system it runs on is. Writes the kernel version to the
// debug output.
bool IsNtPlatform(int requireVersion4);

// Writes "ZIZAR: (FAIL)" + name + ": " + the text of errno to the debug output.
void ReportApiFailure(const char* name);
