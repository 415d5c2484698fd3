/*
 * Drives a terminal through escape sequences on standard output and termios modes on standard
 * input. AttachConsole comes first: until it finds a terminal at both ends, the title, colour and
 * mode functions change nothing. The flags record what was altered, and ReleaseConsole, also
 * registered to run at exit, undoes just that, once.
 */
#include "platform/console.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// The sequences, xterm's forms, understood by the usual terminal emulators.
constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";
constexpr std::string_view kBlackOnBrightWhite = "\x1b[30;107m";
constexpr std::string_view kDefaultColors = "\x1b[0m";
constexpr std::string_view kEraseBelow = "\x1b[J";

std::atomic<bool> consoleIsTerminal{false};
std::atomic<bool> titlePushed{false};
std::atomic<bool> colorsSet{false};
std::atomic<bool> consoleReleased{false};

std::mutex inputModeLock;  // guards the two below
bool inputModeChanged = false;
termios savedInputMode{};

// F_GETFD fails on a closed descriptor and otherwise has no effect.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Raw writes to the terminal; whatever stdio still holds goes first.
void WriteToTerminal(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // write may accept only part of the bytes; the loop sends the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void ReleaseAtExit() { ReleaseConsole(); }

}  // namespace

bool AttachConsole() {
  if (!IsOpen(STDIN_FILENO) || !IsOpen(STDOUT_FILENO) || !IsOpen(STDERR_FILENO)) return false;
  consoleIsTerminal = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
  if (consoleIsTerminal) std::atexit(ReleaseAtExit);
  return true;
}

bool ConsoleIsTerminal() { return consoleIsTerminal; }

void SaveConsoleTitle() {
  // The exchange lets only one caller push, matching the single pop at release.
  if (!consoleIsTerminal || titlePushed.exchange(true)) return;
  WriteToTerminal(kPushTitle);
}

void WriteConsoleTitle(std::string_view title) {
  if (!consoleIsTerminal || consoleReleased) return;
  std::string sequence = "\x1b]0;";
  for (char c : title) {
    unsigned char byte = static_cast<unsigned char>(c);
    // A BEL or ESC inside the title would end the sequence early and let the remainder act as
    // terminal input.
    sequence += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  sequence += '\a';
  WriteToTerminal(sequence);
}

void SetConsoleColors() {
  if (!consoleIsTerminal) return;
  colorsSet = true;
  std::string sequence(kBlackOnBrightWhite);
  // Erasing after the colour change fills the cleared area with the new background on terminals
  // that erase in the current colour.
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
  // When line editing, echo, signal keys and newline translation are all on already, nothing is
  // saved and release leaves the mode alone.
  if ((mode.c_lflag & kLocalWanted) == kLocalWanted && (mode.c_iflag & ICRNL) &&
      (mode.c_oflag & kOutputWanted) == kOutputWanted)
    return true;
  savedInputMode = mode;
  mode.c_lflag |= kLocalWanted;
  mode.c_iflag |= ICRNL;
  mode.c_oflag |= kOutputWanted;
  // TCSADRAIN lets pending output leave under the old mode first.
  if (::tcsetattr(STDIN_FILENO, TCSADRAIN, &mode) != 0) return false;
  inputModeChanged = true;
  return true;
}

void MakeStandardStreamsUnbuffered() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  // Synchronised C++ streams pass through stdio, so cin and cout follow the unbuffered setting
  // too.
  std::ios::sync_with_stdio(true);
}

bool ReadConsoleSize(int& rows, int& columns) {
  winsize size{};
  // On failure, such as output that is no terminal, rows and columns keep their old values.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  rows = size.ws_row;
  columns = size.ws_col;
  return true;
}

bool ConsoleInputReady() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // Timeout 0 makes this a check without waiting; end of input also counts as ready, through
  // POLLHUP or POLLIN.
  int n = ::poll(&input, 1, 0);
  // An error counts as ready: a read would not wait either.
  return n != 0;
}

void ReleaseConsole() {
  // An explicit release followed by the one at exit does the work once; the exchange also stops
  // later title writes.
  if (!consoleIsTerminal || consoleReleased.exchange(true)) return;
  std::string sequence;
  if (colorsSet) {
    // Colours are reset before erasing, so the area below is cleared in the default background.
    sequence += kDefaultColors;
    sequence += kEraseBelow;
  }
  if (titlePushed) sequence += kPopTitle;
  WriteToTerminal(sequence);
  std::lock_guard<std::mutex> hold(inputModeLock);
  if (inputModeChanged) {
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedInputMode);
    inputModeChanged = false;
  }
}

}  // namespace platform
