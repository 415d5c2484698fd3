// The program's console on Windows: the Win32 console the program runs in.
//
// When standard input and output are both the console, it is titled,
// coloured (black on bright white, attribute 0xF0), sized and given the
// system's code page (UTF-8 with the programs' manifest) through the console
// functions, and given back as it was when the program ends: title, colours
// of the text and of the cells coloured since, buffer and window size, input
// mode and code pages. On pipes and files nothing here touches the console,
// and the streams are binary, so transcripts are the same bytes as on Linux.
#include "platform/console.h"

#include "platform/common/console_prompt.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr WORD kBlackOnBrightWhite =
    BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE | BACKGROUND_INTENSITY;

std::atomic<bool> consoleIsTerminal{false};
std::atomic<bool> titleSaved{false};
std::atomic<bool> colorsSet{false};
std::atomic<bool> consoleReleased{false};

std::mutex inputModeLock;  // guards everything below
std::string savedTitle;
WORD savedAttributes = 0;
COORD colouredFrom{0, 0};  // the first cell SetConsoleColors coloured
// The rows above it (and its own), as they were: a narrower buffer cuts them.
std::vector<CHAR_INFO> rowsBefore;
SHORT rowsBeforeWidth = 0;
bool sizeChanged = false;
COORD savedBufferSize{0, 0};
SMALL_RECT savedWindow{0, 0, 0, 0};
bool codePagesChanged = false;
UINT savedInputCodePage = 0;
UINT savedOutputCodePage = 0;
bool inputModeChanged = false;
DWORD savedInputMode = 0;
DWORD modeBeforePrompt = 0;  // while the exit prompt has the echo off

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE Output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool IsOpen(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

void WriteToConsole(std::string_view bytes) {
  std::fflush(stdout);
  DWORD written = 0;
  while (!bytes.empty()) {
    if (!WriteConsoleA(Output(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0)
      return;
    bytes.remove_prefix(written);
  }
}

void ReleaseAtExit() { ReleaseConsole(); }

// Standard input of the C++ streams on the console: its lines read as the
// characters typed (ReadConsoleW) and handed on in the system's code page,
// the one the file functions take names in. A byte read of the console
// would come in a code page of the C runtime's or the console's choosing.
class ConsoleInputBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    wchar_t typed[4096];
    DWORD count = 0;
    if (!ReadConsoleW(Input(), typed, static_cast<DWORD>(std::size(typed)), &count, nullptr) || count == 0)
      return traits_type::eof();
    // A line that begins with Ctrl+Z is the end of input, as on the console.
    if (typed[0] == L'\x1a') return traits_type::eof();
    const int wide = static_cast<int>(count);
    const int length = WideCharToMultiByte(CP_ACP, 0, typed, wide, nullptr, 0, nullptr, nullptr);
    bytes.resize(static_cast<std::size_t>(std::max(length, 0)));
    if (length <= 0 ||
        WideCharToMultiByte(CP_ACP, 0, typed, wide, bytes.data(), length, nullptr, nullptr) <= 0)
      return traits_type::eof();
    setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string bytes;
};

ConsoleInputBuffer& ConsoleInput() {
  static auto* buffer = new ConsoleInputBuffer;  // outlives every exit handler
  return *buffer;
}

// Names typed or shown on the console are in the code page the file
// functions read them in: the console's input and output take the system's
// own (UTF-8 where the program's manifest asks for it).
void UseSystemCodePage() {
  std::lock_guard<std::mutex> hold(inputModeLock);
  savedInputCodePage = GetConsoleCP();
  savedOutputCodePage = GetConsoleOutputCP();
  const UINT wanted = GetACP();
  if (savedInputCodePage == wanted && savedOutputCodePage == wanted) return;
  codePagesChanged = true;
  SetConsoleCP(wanted);
  SetConsoleOutputCP(wanted);
}

}  // namespace

bool AttachConsole() {
  if (!IsOpen(STD_INPUT_HANDLE) || !IsOpen(STD_OUTPUT_HANDLE) || !IsOpen(STD_ERROR_HANDLE)) return false;
  consoleIsTerminal = IsConsole(Input()) && IsConsole(Output());
  if (consoleIsTerminal) {
    std::atexit(ReleaseAtExit);
    UseSystemCodePage();
  }
  return true;
}

bool ConsoleIsOwnAlone() {
  if (!consoleIsTerminal) return false;
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

bool ConsoleIsTerminal() { return consoleIsTerminal; }

void SaveConsoleTitle() {
  if (!consoleIsTerminal || titleSaved.exchange(true)) return;
  char title[1024];
  DWORD length = GetConsoleTitleA(title, sizeof title);
  std::lock_guard<std::mutex> hold(inputModeLock);
  savedTitle.assign(title, length < sizeof title ? length : 0);
}

void WriteConsoleTitle(std::string_view title) {
  if (!consoleIsTerminal || consoleReleased) return;
  std::string shown;
  for (char c : title) {
    unsigned char byte = static_cast<unsigned char>(c);
    shown += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  SetConsoleTitleA(shown.c_str());
}

namespace {

// The saved rows, a few at a time (the console takes at most about 64 KB of
// cells in one call): `copy` reads or writes the cells of `area` from or to
// `cells`, a block `size` cells large.
template <typename Copy>
void ForEachRowBlock(Copy copy) {
  const SHORT width = rowsBeforeWidth;
  if (width == 0) return;
  const SHORT rows = static_cast<SHORT>(rowsBefore.size() / static_cast<std::size_t>(width));
  const SHORT perCall = static_cast<SHORT>(std::max(1, 12000 / static_cast<int>(width)));
  for (SHORT top = 0; top < rows; top = static_cast<SHORT>(top + perCall)) {
    const SHORT count = std::min<SHORT>(perCall, static_cast<SHORT>(rows - top));
    SMALL_RECT area{0, top, static_cast<SHORT>(width - 1), static_cast<SHORT>(top + count - 1)};
    copy(rowsBefore.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(width),
         COORD{width, count}, &area);
  }
}

void SaveRowsBefore(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  rowsBeforeWidth = info.dwSize.X;
  rowsBefore.assign(
      static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwCursorPosition.Y + 1),
      CHAR_INFO{});
  ForEachRowBlock([](CHAR_INFO* cells, COORD size, SMALL_RECT* area) {
    ReadConsoleOutputW(Output(), cells, size, COORD{0, 0}, area);
  });
}

void RestoreRowsBefore() {
  ForEachRowBlock([](CHAR_INFO* cells, COORD size, SMALL_RECT* area) {
    WriteConsoleOutputW(Output(), cells, size, COORD{0, 0}, area);
  });
}

}  // namespace

void SetConsoleColors() {
  if (!consoleIsTerminal) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Output(), &info)) return;
  {
    std::lock_guard<std::mutex> hold(inputModeLock);
    savedAttributes = info.wAttributes;
    colouredFrom = info.dwCursorPosition;
    SaveRowsBefore(info);
  }
  colorsSet = true;
  // The cells from the cursor down take the background at once.
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD filled = 0;
  FillConsoleOutputAttribute(Output(), kBlackOnBrightWhite, cells, info.dwCursorPosition, &filled);
  SetConsoleTextAttribute(Output(), kBlackOnBrightWhite);
}

bool SetConsoleLineInput() {
  if (!consoleIsTerminal) return true;
  std::lock_guard<std::mutex> hold(inputModeLock);
  DWORD mode = 0;
  if (!GetConsoleMode(Input(), &mode)) return false;
  constexpr DWORD kWanted =
      ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT;
  if (mode == kWanted) return true;
  if (!SetConsoleMode(Input(), kWanted)) return false;
  savedInputMode = mode;
  inputModeChanged = true;
  return true;
}

void SetStandardStreamLineEnds() {
  // The program's bytes as they are on every stream, the same as on Linux: a
  // redirected one (a pipe, a file) keeps them; the console takes a line
  // feed as a new line by itself and reads and shows the bytes in its code
  // page, the system's (the C runtime's text mode would convert them in a
  // code page of its own).
  for (int fd = 0; fd < 3; ++fd) _setmode(fd, _O_BINARY);
}

void MakeStandardStreamsUnbuffered() {
  SetStandardStreamLineEnds();
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::ios::sync_with_stdio(true);
  if (consoleIsTerminal) std::cin.rdbuf(&ConsoleInput());
}

// The exit prompt's pieces (platform/common/console_prompt.cpp has its logic).
bool console_system::InUse() { return consoleIsTerminal && !consoleReleased; }

std::mutex& console_system::InputModeLock() { return inputModeLock; }

std::optional<bool> console_system::TurnEchoOff() {
  DWORD mode = 0;
  if (!GetConsoleMode(Input(), &mode) || !(mode & ENABLE_ECHO_INPUT)) return std::nullopt;
  modeBeforePrompt = mode;
  return SetConsoleMode(Input(), mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
}

void console_system::RestoreEcho() { SetConsoleMode(Input(), modeBeforePrompt); }

void console_system::Write(std::string_view bytes) { WriteToConsole(bytes); }

bool ReadConsoleSize(int& rows, int& columns) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Output(), &info)) return false;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  return true;
}

bool ConsoleInputReady() {
  HANDLE input = Input();
  DWORD events = 0;
  if (GetNumberOfConsoleInputEvents(input, &events)) return events > 0;
  if (GetFileType(input) == FILE_TYPE_PIPE) {
    DWORD available = 0;
    // A pipe whose writer has gone counts as ready: a read would not wait.
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return true;
    return available > 0;
  }
  return true;  // a file: a read never waits
}

unsigned long FindConsoleWindowId() {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(GetConsoleWindow()));
}

bool SetConsoleBufferSize(int columns, int rows, int visibleRows) {
  if (!consoleIsTerminal) return true;
  {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    std::lock_guard<std::mutex> hold(inputModeLock);
    if (!sizeChanged && GetConsoleScreenBufferInfo(Output(), &info)) {
      savedBufferSize = info.dwSize;
      savedWindow = info.srWindow;
      sizeChanged = true;
    }
  }
  // The window first shrinks into the present buffer, then the buffer takes
  // its size and the window its place at the top.
  SMALL_RECT small{0, 0, 1, 1};
  SetConsoleWindowInfo(Output(), TRUE, &small);
  COORD size{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  bool sized = SetConsoleScreenBufferSize(Output(), size) != 0;
  SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(visibleRows - 1)};
  return SetConsoleWindowInfo(Output(), TRUE, &window) != 0 && sized;
}

bool ShowConsoleRows(int rows) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Output(), &info)) return false;
  SMALL_RECT window = info.srWindow;
  window.Bottom = static_cast<SHORT>(window.Top + rows);
  return SetConsoleWindowInfo(Output(), TRUE, &window) != 0;
}

void DropBufferedInput() { std::fflush(stdin); }

namespace {

// The buffer and the window as they were: the window first shrinks into the
// present buffer, the buffer takes its old size, then the window its place.
void RestoreConsoleSize() {
  SMALL_RECT small{0, 0, 1, 1};
  SetConsoleWindowInfo(Output(), TRUE, &small);
  SetConsoleScreenBufferSize(Output(), savedBufferSize);
  SetConsoleWindowInfo(Output(), TRUE, &savedWindow);
}

// The rows before the program's text come back as they were, and the cells
// from the first one coloured to the end of the buffer, where the program's
// text stands, take the user's colours back.
void RestoreCellColours() {
  RestoreRowsBefore();
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(Output(), &info)) return;
  if (colouredFrom.Y >= info.dwSize.Y) return;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y - colouredFrom.Y) -
                      static_cast<DWORD>(colouredFrom.X);
  DWORD filled = 0;
  FillConsoleOutputAttribute(Output(), savedAttributes, cells, colouredFrom, &filled);
}

}  // namespace

void ReleaseConsole() {
  if (!consoleIsTerminal || consoleReleased.exchange(true)) return;
  std::lock_guard<std::mutex> hold(inputModeLock);
  if (sizeChanged) RestoreConsoleSize();
  if (colorsSet) {
    SetConsoleTextAttribute(Output(), savedAttributes);
    RestoreCellColours();
  }
  if (codePagesChanged) {
    SetConsoleCP(savedInputCodePage);
    SetConsoleOutputCP(savedOutputCodePage);
  }
  if (titleSaved) SetConsoleTitleA(savedTitle.c_str());
  const bool echoOff = console_system::TakePromptEchoOff();
  if (inputModeChanged) {
    SetConsoleMode(Input(), savedInputMode);
    inputModeChanged = false;
  } else if (echoOff) {
    console_system::RestoreEcho();
  }
}

}  // namespace platform
