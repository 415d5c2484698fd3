// The program's console: the terminal the program runs in, or on Windows the
// Win32 console.
//
// When standard input and standard output are both terminals, the console is
// titled and coloured through the terminal's control sequences, and given back
// as it was when the program ends (also when it ends through exit() without
// the host's clean-up). A terminal whose TERM is unset or "dumb", or a set
// NO_COLOR, gets no control sequences at all. On pipes and files nothing here
// writes a single byte, so transcripts stay exact.
#pragma once

#include <string_view>

namespace platform {

// Takes the terminal over as the program's console. False when a standard
// stream (input, output or error) is not open, so there is no console.
bool AttachConsole();

// True after AttachConsole when standard input and output are terminals.
bool ConsoleIsTerminal();

// True when the console is this process's alone, made for it when it started
// (a Windows program started from the desktop): it goes away with the
// process. A terminal is never the program's alone.
bool ConsoleIsOwnAlone();

// On a terminal, writes `prompt` where the cursor stands and turns echo off
// until ClearConsolePrompt, which takes the prompt off the screen again once
// its answer has come, leaving the cursor where the prompt began. Nothing on
// pipes and files.
void ShowConsolePrompt(std::string_view prompt);
void ClearConsolePrompt();

// Pushes the terminal's present title on its title stack (restored by
// ReleaseConsole), then sets the title. Control bytes in the title are shown
// as '?', so a title cannot carry control sequences of its own.
void SaveConsoleTitle();
void WriteConsoleTitle(std::string_view title);

// Black text on a bright white background for all later output; the screen
// from the cursor down takes the background at once.
void SetConsoleColors();

// Line input with echo and the control keys (canonical mode, echo, signals,
// carriage return read as line feed, line feed shown as a new line), as a
// console line read expects. False when the terminal's mode cannot be read.
bool SetConsoleLineInput();

// The line ends of the standard streams, one rule for all three from the
// process's start on: every stream carries the program's bytes as they are,
// its lines ended by a line feed (on Windows no text mode: it would write
// CRLF to a redirected stream and convert the console's text in a code page
// of the C runtime's own). Run before anything is written, then by
// MakeStandardStreamsUnbuffered.
void SetStandardStreamLineEnds();

// Standard input, output and error unbuffered, the C++ streams kept in step
// with them, so that output of both kinds interleaves in order.
void MakeStandardStreamsUnbuffered();

// The terminal's size in text rows and columns; false when it cannot be read.
bool ReadConsoleSize(int& rows, int& columns);

// True when a read of standard input would not block: a line is waiting
// (typed ahead, or in a pipe), or input has ended. Never consumes input.
bool ConsoleInputReady();

// The console's window: the id the terminal announces in $WINDOWID, the
// console window on Windows; 0 when there is none to be found.
unsigned long FindConsoleWindowId();

// A screen buffer of `columns` by `rows` (the history) and a window of
// `columns` by `visibleRows` at its top, where the console has a buffer of its
// own (Windows); a terminal keeps the size its user gave it. False when the
// console refused.
bool SetConsoleBufferSize(int columns, int rows, int visibleRows);

// Shows `rows` + 1 rows from the top of the console's visible part, where the
// console window can be sized (Windows). False when it cannot be.
bool ShowConsoleRows(int rows);

// Drops what the standard input stream itself holds; a line waiting in the
// console or the terminal stays.
void DropBufferedInput();

// Gives the terminal back: colours, input mode (echo included) and title as
// they were, and on Windows the buffer and window size, the colours of the
// cells coloured since and the code pages. Only the first call acts.
void ReleaseConsole();

}  // namespace platform
