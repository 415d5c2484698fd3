// The programs on a Win32 console of their own, as a user at the keyboard
// has them: the test makes a console, types into its input and reads its
// screen. A program gives the console back as it found it (buffer, window,
// colours of text and cells, code pages), opens a file whose name was typed
// with letters outside ASCII, and on a console made for it alone waits for
// Enter before it closes. Under Wine a console has a screen only with a
// display; without one the cases skip.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "test_files.h"
#include "test_paths.h"
#include "windows_program_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr WORD kUserColours = FOREGROUND_GREEN | FOREGROUND_BLUE;  // cyan on black
constexpr COORD kUserBuffer{100, 300};
constexpr SMALL_RECT kUserWindow{0, 0, 99, 29};

HANDLE OpenConsole(const wchar_t* name) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                     OPEN_EXISTING, 0, nullptr);
}

// Keys typed into the console's input, each character pressed and released.
void Type(HANDLE input, const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT_RECORD keys[2]{};
    for (int i = 0; i < 2; ++i) {
      keys[i].EventType = KEY_EVENT;
      keys[i].Event.KeyEvent.bKeyDown = i == 0;
      keys[i].Event.KeyEvent.wRepeatCount = 1;
      keys[i].Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
      keys[i].Event.KeyEvent.uChar.UnicodeChar = c;
    }
    DWORD written = 0;
    WriteConsoleInputW(input, keys, 2, &written);
  }
}

struct Finished {
  bool ended = false;
  DWORD status = 0;
};

Finished WaitFor(HANDLE process, std::chrono::milliseconds limit) {
  Finished finished;
  finished.ended = WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
  if (finished.ended) GetExitCodeProcess(process, &finished.status);
  return finished;
}

// A console of the test's own, set up as a user might have theirs: 100 by 300
// cells, 30 rows shown, cyan on black, a line of text already on it.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeConsole();
    if (!AllocConsole()) GTEST_SKIP() << "no console can be made here";
    input = OpenConsole(L"CONIN$");
    output = OpenConsole(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info) || !SetConsoleScreenBufferSize(output, kUserBuffer) ||
        !SetConsoleWindowInfo(output, TRUE, &kUserWindow))
      GTEST_SKIP() << "the console has no screen here (Wine: no X display)";
    SetConsoleTextAttribute(output, kUserColours);
    DWORD filled = 0;
    FillConsoleOutputAttribute(output, kUserColours, static_cast<DWORD>(kUserBuffer.X) * kUserBuffer.Y,
                               {0, 0}, &filled);
    DWORD written = 0;
    WriteConsoleW(output, L"the user's line\n", 16, &written, nullptr);
    inputCodePage = GetConsoleCP();
    outputCodePage = GetConsoleOutputCP();
    folder = FreshTestFolder("console");
  }
  void TearDown() override {
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    FreeConsole();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // Starts `program` on this console, its standard streams the console's.
  PROCESS_INFORMATION Start(const std::string& program, DWORD flags = 0) {
    STARTUPINFOW start{};
    start.cb = sizeof start;
    if (flags == 0) {
      start.dwFlags = STARTF_USESTDHANDLES;
      start.hStdInput = input;
      start.hStdOutput = output;
      start.hStdError = output;
    }
    std::wstring line = L"\"" + BuiltProgram(program).wstring() + L"\"";
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, flags == 0, flags, nullptr,
                        folder.wstring().c_str(), &start, &process))
      ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
    return process;
  }

  // Runs `program` with `typed` waiting in the console's input.
  Finished Run(const std::string& program, const std::wstring& typed) {
    Type(input, typed);
    PROCESS_INFORMATION process = Start(program);
    if (!process.hProcess) return {};
    Finished finished = WaitFor(process.hProcess, 60s);
    if (!finished.ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return finished;
  }

  // The text of the screen's rows from the first up to the cursor's.
  std::wstring Screen() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(output, &info);
    std::wstring text(
        static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwCursorPosition.Y + 1),
        L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(text.size()), {0, 0}, &read);
    return text;
  }

  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  UINT inputCodePage = 0;
  UINT outputCodePage = 0;
  fs::path folder;
};

TEST_F(ConsoleTest, ProgramGivesTheConsoleBackAsItFoundIt) {
  const Finished run = Run("compactor", L"q\r\r");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.status, 0u);
  EXPECT_NE(Screen().find(L"Good bye!"), std::wstring::npos);

  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(output, &info));
  EXPECT_EQ(info.dwSize.X, kUserBuffer.X);
  EXPECT_EQ(info.dwSize.Y, kUserBuffer.Y);
  EXPECT_EQ(info.srWindow.Right - info.srWindow.Left, kUserWindow.Right - kUserWindow.Left);
  EXPECT_EQ(info.srWindow.Bottom - info.srWindow.Top, kUserWindow.Bottom - kUserWindow.Top);
  EXPECT_EQ(info.wAttributes, kUserColours);
  EXPECT_EQ(GetConsoleCP(), inputCodePage);
  EXPECT_EQ(GetConsoleOutputCP(), outputCodePage);
  // The program's text and the cells after it are in the user's colours
  // again; the program wrote them black on white.
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * 40;
  std::basic_string<WORD> colours(cells, 0);
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputAttribute(output, colours.data(), cells, {0, 0}, &read));
  for (DWORD cell = 0; cell < read; ++cell) ASSERT_EQ(colours[cell], kUserColours) << "cell " << cell;
}

TEST_F(ConsoleTest, TypedNamesOutsideAsciiOpenTheirFiles) {
  for (const std::wstring& name :
       {std::wstring(L"Gr\u00fc\u00dfe.txt"), std::wstring(L"\u65e5\u672c\u8a9e.txt")}) {
    SCOPED_TRACE(fs::path(name).string());
    WriteFile(folder / name, "some text to keep");
    std::error_code ignored;
    fs::remove(folder / L"out.huf", ignored);
    const Finished run = Run("compactor", L"c\r" + name + L"\rout.huf\rq\r\r");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.status, 0u);
    const std::wstring screen = Screen();
    EXPECT_EQ(screen.find(L"Cannot open"), std::wstring::npos);
    EXPECT_NE(screen.find(L"17 bytes compressed to"), std::wstring::npos);
    EXPECT_TRUE(fs::exists(folder / L"out.huf"));
  }
  // A missing one is named in the refusal as it was typed.
  const Finished run = Run("compactor", L"c\r\u00e9t\u00e9.txt\rGr\u00fc\u00dfe.txt\rout2.huf\rq\r\r");
  ASSERT_TRUE(run.ended);
  EXPECT_NE(Screen().find(L"Cannot open the file named \"\u00e9t\u00e9.txt\""), std::wstring::npos);
}

TEST_F(ConsoleTest, OnItsOwnConsoleAProgramEndingWithAnErrorWaitsForEnter) {
  // Shared with the test: vxdraw's usage error ends it at once.
  const Finished shared = Run("vxdraw", L"");
  ASSERT_TRUE(shared.ended);
  EXPECT_EQ(shared.status, 2u);

  // On a console of its own (as started from the desktop) it waits.
  PROCESS_INFORMATION process = Start("vxdraw", CREATE_NEW_CONSOLE);
  ASSERT_TRUE(process.hProcess);
  const Finished early = WaitFor(process.hProcess, 3s);
  EXPECT_FALSE(early.ended) << "status " << early.status;
  // Enter on its console ends the wait.
  CloseHandle(input);
  CloseHandle(output);
  input = output = INVALID_HANDLE_VALUE;
  FreeConsole();
  bool typed = false;
  for (int tries = 0; tries < 50 && !typed; ++tries) {
    if (AttachConsole(process.dwProcessId)) {
      HANDLE theirs = OpenConsole(L"CONIN$");
      Type(theirs, L"\r");
      CloseHandle(theirs);
      FreeConsole();
      typed = true;
    } else {
      std::this_thread::sleep_for(100ms);
    }
  }
  EXPECT_TRUE(typed) << "cannot reach the program's console: error " << GetLastError();
  const Finished finished = WaitFor(process.hProcess, 20s);
  if (!finished.ended) TerminateProcess(process.hProcess, 1);
  EXPECT_TRUE(finished.ended);
  EXPECT_EQ(finished.status, 2u);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
