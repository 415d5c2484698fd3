// The console host as the graphics library sees it: the two host globals the
// window's start-up relies on, the console services it uses, and the hooks
// through which it adds its own steps to the exit prompt and the clean-up.
// The graphics layer includes this header and nothing else of host/; the
// host does not depend on the graphics library.
#pragma once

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

// The exit-prompt hook runs in PromptForExit right after the console title is
// set; the clean-up hook runs in CloseConsoleHost after its line feed (see
// host/console_host.h). Pass nullptr to remove a hook.
using HostHook = void (*)();
void SetExitPromptHook(HostHook hook);
void SetCleanupHook(HostHook hook);

// The session-display hook runs in the host's start, after "/advanced" and
// before "/version": the graphics library uses the session's display there
// (the on-screen window, and message boxes as windows). The library registers
// it as the program starts, before the host's entry runs; a program that
// never draws links none of the library, and its boxes stay on the terminal.
void SetSessionDisplayHook(HostHook hook);

// The console should show n + 1 text rows. The terminal belongs to the user,
// so its size is left as it is; a terminal whose size cannot be read is
// reported to the debug output ("GetConsoleWindowInfo").
void FitConsoleWindow(int rows);

// True exactly while the main thread is blocked reading console input: a read
// is in progress and no input is ready for it. Costs one atomic load and one
// poll with time-out 0; it never touches what the user types.
bool IsConsoleReadPending();

// True for the family of systems the library targets (every system it runs
// on); with requireVersion4 non-zero, true only for the old version 4 of that
// family, which no system it runs on is. Writes the kernel version to the
// debug output.
bool IsNtPlatform(int requireVersion4);
