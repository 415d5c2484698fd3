// ShowConsolePrompt and ClearConsolePrompt for every system, on the pieces
// of platform/common/console_prompt.h.
#include "platform/common/console_prompt.h"

#include <cstddef>
#include <string>

#include "platform/console.h"

namespace platform {
namespace {

// Guarded by console_system::InputModeLock().
bool echoTurnedOff = false;  // by ShowConsolePrompt, until ClearConsolePrompt
std::size_t promptLength = 0;

}  // namespace

bool console_system::TakePromptEchoOff() {
  const bool wasOff = echoTurnedOff;
  echoTurnedOff = false;
  return wasOff;
}

void ShowConsolePrompt(std::string_view prompt) {
  if (!console_system::InUse()) return;
  {
    std::lock_guard<std::mutex> hold(console_system::InputModeLock());
    if (std::optional<bool> off = console_system::TurnEchoOff()) echoTurnedOff = *off;
    promptLength = prompt.size();
  }
  console_system::Write(prompt);
}

void ClearConsolePrompt() {
  if (!console_system::InUse()) return;
  std::lock_guard<std::mutex> hold(console_system::InputModeLock());
  // Back over the prompt, blanks over it, and back again: plain characters
  // that every terminal takes, the dumb ones included. With echo off the
  // Enter left the cursor right behind the prompt.
  std::string erase(promptLength, '\b');
  erase.append(promptLength, ' ');
  erase.append(promptLength, '\b');
  console_system::Write(erase);
  promptLength = 0;
  if (echoTurnedOff) {
    console_system::RestoreEcho();
    echoTurnedOff = false;
  }
}

}  // namespace platform
