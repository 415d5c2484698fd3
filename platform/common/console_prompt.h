// The exit prompt on a console, the same on every system: the input's echo
// is off while it waits, and after Enter the prompt is taken off the line
// again. Each system's console gives the few pieces below; the prompt's
// state is kept in console_prompt.cpp.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>

namespace platform::console_system {

// True while the console is a terminal the program has not given back.
bool InUse();
// The lock of the console's input modes, which the prompt's changes take.
std::mutex& InputModeLock();
// With the lock held: turns the input's echo off, keeping the mode it had.
// Nothing when the echo was not on; else whether it is off now.
std::optional<bool> TurnEchoOff();
// With the lock held: the mode from before TurnEchoOff back.
void RestoreEcho();
// Writes straight to the console, after what the standard streams hold.
void Write(std::string_view bytes);

// With the lock held, for the console's release: whether the prompt's echo
// is still off (then the system puts the mode back); the prompt forgets it.
bool TakePromptEchoOff();

}  // namespace platform::console_system
