/*
 * Runs the program's console on a POSIX terminal: title, colours, input mode, size and waiting
 * input. AttachConsole has to come first, since it sets the flags that the title, colour and
 * line-input calls test; before it, or when input or output is no terminal, those calls change
 * nothing. What they do change is marked in titlePushed, colorsSet and inputModeChanged, and
 * ReleaseConsole, called directly or at exit, undoes what is marked.
 */
#include "platform/console.h"

#include "platform/common/console_prompt.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

namespace platform {
namespace {

// The sequences, xterm's forms, understood by the usual terminal emulators.
constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";
constexpr std::string_view kBlackOnBrightWhite = "\x1b[30;107m";
constexpr std::string_view kDefaultColors = "\x1b[0m";
constexpr std::string_view kEraseBelow = "\x1b[J";

std::atomic<bool> consoleIsTerminal{false};
std::atomic<bool> sequencesAllowed{false};
std::atomic<bool> titlePushed{false};
std::atomic<bool> colorsSet{false};
std::atomic<bool> consoleReleased{false};

std::mutex inputModeLock;  // guards the two below
bool inputModeChanged = false;
termios savedInputMode{};
termios modeBeforePrompt{};  // while the exit prompt has the echo off

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Raw writes to the terminal; whatever stdio still holds goes first.
void WriteToTerminal(std::string_view bytes) {
  std::fflush(stdout);
  // A write may take only part of the bytes, so the rest is tried again; on an error other than
  // EINTR the remainder is dropped without a report.
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void ReleaseAtExit() { ReleaseConsole(); }

// The terminal conventions: a terminal that names no type or calls itself
// dumb takes no control sequences, and a set NO_COLOR asks for none.
bool TerminalTakesSequences() {
  const char* type = std::getenv("TERM");
  const char* noColor = std::getenv("NO_COLOR");
  if (type == nullptr || *type == '\0' || std::string_view(type) == "dumb") return false;
  return noColor == nullptr || *noColor == '\0';
}

}  // namespace

bool AttachConsole() {
  if (!IsOpen(STDIN_FILENO) || !IsOpen(STDOUT_FILENO) || !IsOpen(STDERR_FILENO)) return false;
  consoleIsTerminal = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
  sequencesAllowed = consoleIsTerminal && TerminalTakesSequences();
  if (consoleIsTerminal) std::atexit(ReleaseAtExit);
  return true;
}

bool ConsoleIsOwnAlone() { return false; }

bool ConsoleIsTerminal() { return consoleIsTerminal; }

void SaveConsoleTitle() {
  // The exchange lets only the first call push, matching the single pop in ReleaseConsole. Without
  // sequences the flag stays false, so no pop is sent either.
  if (!sequencesAllowed || titlePushed.exchange(true)) return;
  WriteToTerminal(kPushTitle);
}

void WriteConsoleTitle(std::string_view title) {
  if (!sequencesAllowed || consoleReleased) return;
  std::string sequence = "\x1b]0;";
  for (char c : title) {
    unsigned char byte = static_cast<unsigned char>(c);
    // A control byte could end the sequence early, so "a\ab" goes out as "a?b". Bytes from 0x80 up
    // pass unchanged, which keeps UTF-8 titles whole.
    sequence += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  sequence += '\a';
  WriteToTerminal(sequence);
}

void SetConsoleColors() {
  if (!sequencesAllowed) return;
  colorsSet = true;
  std::string sequence(kBlackOnBrightWhite);
  sequence += kEraseBelow;
  WriteToTerminal(sequence);
}

bool SetConsoleLineInput() {
  if (!consoleIsTerminal) return true;
  std::lock_guard<std::mutex> hold(inputModeLock);
  termios mode{};
  if (::tcgetattr(STDIN_FILENO, &mode) != 0) return false;
  constexpr tcflag_t kLocalWanted = ICANON | ECHO | ISIG;
  constexpr tcflag_t kOutputWanted = OPOST | ONLCR;
  // A mode that already suits is neither saved nor marked, so ReleaseConsole leaves it alone.
  if ((mode.c_lflag & kLocalWanted) == kLocalWanted && (mode.c_iflag & ICRNL) &&
      (mode.c_oflag & kOutputWanted) == kOutputWanted)
    return true;
  savedInputMode = mode;
  mode.c_lflag |= kLocalWanted;
  mode.c_iflag |= ICRNL;
  mode.c_oflag |= kOutputWanted;
  if (::tcsetattr(STDIN_FILENO, TCSADRAIN, &mode) != 0) return false;
  inputModeChanged = true;
  return true;
}

// POSIX streams have no text mode: the bytes are always the program's.
void SetStandardStreamLineEnds() {}

void MakeStandardStreamsUnbuffered() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::ios::sync_with_stdio(true);
}

// The exit prompt's pieces (platform/common/console_prompt.cpp has its logic).
bool console_system::InUse() { return consoleIsTerminal && !consoleReleased; }

std::mutex& console_system::InputModeLock() { return inputModeLock; }

std::optional<bool> console_system::TurnEchoOff() {
  termios mode{};
  // No value means there is nothing to undo: the mode can't be read or the echo is already off.
  // False means that switching it off failed.
  if (::tcgetattr(STDIN_FILENO, &mode) != 0 || !(mode.c_lflag & ECHO)) return std::nullopt;
  modeBeforePrompt = mode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  return ::tcsetattr(STDIN_FILENO, TCSADRAIN, &mode) == 0;
}

void console_system::RestoreEcho() { ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modeBeforePrompt); }

void console_system::Write(std::string_view bytes) { WriteToTerminal(bytes); }

bool ReadConsoleSize(int& rows, int& columns) {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

bool ConsoleInputReady() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  int n = ::poll(&input, 1, 0);
  // An error counts as ready: a read would not wait either.
  return n != 0;
}

unsigned long FindConsoleWindowId() {
  const char* announced = std::getenv("WINDOWID");
  // strtoul would also accept leading spaces and a sign, and turn "-1" into a huge number; asking
  // for a digit first rules these out.
  if (!announced || *announced < '0' || *announced > '9') return 0;
  char* end = nullptr;
  // Base 0 takes decimal and hexadecimal: "0x1a" gives 26, while "12z" stops at the z and gives 0.
  unsigned long id = std::strtoul(announced, &end, 0);
  return *end == '\0' ? id : 0;
}

bool SetConsoleBufferSize(int, int, int) { return true; }

// The row count is ignored; success only means that the terminal's size can be read.
bool ShowConsoleRows(int) {
  int rows = 0;
  int columns = 0;
  return ReadConsoleSize(rows, columns);
}

// Empties stdio's buffer only; bytes the terminal still holds unread stay there.
void DropBufferedInput() { __fpurge(stdin); }

void ReleaseConsole() {
  // Only the first call gets past here, so an explicit release and the one at exit don't pop the
  // title twice.
  if (!consoleIsTerminal || consoleReleased.exchange(true)) return;
  std::string sequence;
  if (colorsSet) {
    sequence += kDefaultColors;
    sequence += kEraseBelow;
  }
  if (titlePushed) sequence += kPopTitle;
  WriteToTerminal(sequence);
  std::lock_guard<std::mutex> hold(inputModeLock);
  const bool echoOff = console_system::TakePromptEchoOff();
  // The saved mode covers the echo flag too, so the prompt's own change is undone separately only
  // when no such mode was saved.
  if (inputModeChanged) {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedInputMode);
    inputModeChanged = false;
  } else if (echoOff) {
    console_system::RestoreEcho();
  }
}

}  // namespace platform
