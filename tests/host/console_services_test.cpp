// The console services in process, on the pipes and files of a test run:
// the title record, the platform test, failure reports, the information
// boxes, and the probe that tells whether the main thread waits for input.
#include <gtest/gtest.h>

#include <fcntl.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "host/console_host.h"
#include "platform/console.h"
#include "platform/console_reads.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "vx/host.h"
#include "vx/support.h"

namespace {

// The descriptors of the C runtime, by their POSIX names on Windows too.
#if defined(_WIN32)
int MakePipe(int ends[2]) { return _pipe(ends, 4096, _O_BINARY); }
int Duplicate(int fd) { return _dup(fd); }
int DuplicateTo(int fd, int to) { return _dup2(fd, to); }
int Close(int fd) { return _close(fd); }
long long WriteBytes(int fd, const std::string& bytes) {
  return _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
}
int OpenNullDevice() { return _open("NUL", _O_WRONLY); }
#else
int MakePipe(int ends[2]) { return ::pipe(ends); }
int Duplicate(int fd) { return ::dup(fd); }
int DuplicateTo(int fd, int to) { return ::dup2(fd, to); }
int Close(int fd) { return ::close(fd); }
long long WriteBytes(int fd, const std::string& bytes) { return ::write(fd, bytes.data(), bytes.size()); }
int OpenNullDevice() { return ::open("/dev/null", O_WRONLY); }
#endif

std::string debugText;
void CatchDebugOutput(std::string_view text) { debugText.append(text); }

class DebugOutputCaught : public ::testing::Test {
 protected:
  void SetUp() override {
    debugText.clear();
    platform::SetDebugOutputSink(CatchDebugOutput);
  }
  void TearDown() override { platform::SetDebugOutputSink(nullptr); }
};

TEST_F(DebugOutputCaught, PlatformTestAnswersForTheFamilyNotForVersionFour) {
  EXPECT_TRUE(IsNtPlatform(0));
  EXPECT_FALSE(IsNtPlatform(1));
  // "Kernel version: <major>.<minor>\n", once for each call.
  const std::string line = debugText.substr(0, debugText.find('\n') + 1);
  EXPECT_EQ(debugText, line + line);
  int major = -1, minor = -1;
  char end = 0;
#if defined(_WIN32)
  const char* format = "Windows version: %d.%d%c";
#else
  const char* format = "Kernel version: %d.%d%c";
#endif
  EXPECT_EQ(std::sscanf(line.c_str(), format, &major, &minor, &end), 3) << line;
  EXPECT_GT(major, 0);
  EXPECT_EQ(end, '\n');
}

TEST_F(DebugOutputCaught, ApiFailureNamesTheCallAndTheSystemsReason) {
#if defined(_WIN32)
  // The system's own text for the error, in the system's language.
  SetLastError(ERROR_INVALID_HANDLE);
  ReportApiFailure("GetConsoleWindowInfo");
  const std::string head = "ZIZAR: (FAIL)GetConsoleWindowInfo: ";
  ASSERT_EQ(debugText.rfind(head, 0), 0u) << debugText;
  EXPECT_GT(debugText.size(), head.size() + 1) << debugText;
  EXPECT_EQ(debugText.find('\n'), debugText.size() - 1) << debugText;
  EXPECT_EQ(debugText.find('\r'), std::string::npos) << debugText;
#else
  errno = ENOTTY;
  ReportApiFailure("GetConsoleWindowInfo");
  EXPECT_EQ(debugText, "ZIZAR: (FAIL)GetConsoleWindowInfo: Inappropriate ioctl for device\n");
#endif
}

TEST(ConsoleTitle, ReaderReturnsWhatWasLastSetCutToItsBuffer) {
  SetConsoleTitleText("First");
  SetConsoleTitleText("VX240 C++ Program");
  EXPECT_EQ(GetConsoleTitleText(), "VX240 C++ Program");
  SetConsoleTitleText(std::string(500, 't'));
  EXPECT_EQ(GetConsoleTitleText(), std::string(398, 't'));
  SetConsoleTitleText("");
  EXPECT_EQ(GetConsoleTitleText(), "");
}

TEST(ConsoleWindow, TakenFromTheTerminalsAnnouncementOrZero) {
#if defined(_WIN32)
  GTEST_SKIP() << "on Windows the console window is the system's (GetConsoleWindow), not announced by a "
                  "terminal";
#else
  struct Case {
    const char* announced;  // nullptr: not set
    ConsoleWindowId expected;
  };
  const Case cases[] = {
      {"62914571", 62914571}, {"0x3c0000b", 0x3c0000b}, {nullptr, 0}, {"", 0}, {"12ab", 0}, {"-5", 0}};
  for (const Case& c : cases) {
    if (c.announced) {
      ::setenv("WINDOWID", c.announced, 1);
    } else {
      ::unsetenv("WINDOWID");
    }
    EXPECT_EQ(FindConsoleWindow(), c.expected) << (c.announced ? c.announced : "(unset)");
  }
  ::unsetenv("WINDOWID");
#endif
}

struct CaughtBox {
  std::string text, title;
  platform::MessageBoxIcon icon = platform::MessageBoxIcon::None;
};
CaughtBox lastBox;
bool CatchBox(const std::string& text, const std::string& title, platform::MessageBoxStyle style) {
  lastBox = {text, title, style.icon};
  return true;
}

TEST(LibraryBoxes, InformationBoxHoldsItsLinesInOrder) {
  platform::SetWindowedMessageBoxPresenter(CatchBox);
  {
    platform::AnsweringThePerson asked;  // as from the window's menu
    ShowLibraryInfo();
  }
  platform::SetWindowedMessageBoxPresenter(nullptr);
  EXPECT_EQ(lastBox.title, "VX Library info");
  EXPECT_EQ(lastBox.icon, platform::MessageBoxIcon::Information);
  // The build stamp in the compiler's forms: "Mmm dd yyyy" and "hh:mm:ss".
  const std::string stamp = std::string(__DATE__) + " at " + __TIME__;
  const std::string head = "VX Libraries for PCs running Microsoft Windows\n";
  const std::string tail =
      "\n\nversion information:\nVX Libraries version 0.10cpp (internal)\n"
      "VX Libraries compiled ";
  ASSERT_EQ(lastBox.text.rfind(head, 0), 0u) << lastBox.text;
  size_t makersEnd = lastBox.text.find('\n', head.size());
  ASSERT_NE(makersEnd, std::string::npos);
  EXPECT_GT(makersEnd, head.size());  // a makers' line of its own
  ASSERT_EQ(lastBox.text.compare(makersEnd, tail.size(), tail), 0) << lastBox.text;
  const std::string built = lastBox.text.substr(makersEnd + tail.size());
  ASSERT_EQ(built.size(), stamp.size() + 1) << built;
  EXPECT_EQ(built.back(), '\n');
  // Same shape as this file's own stamp: letters, digits, blanks and colons
  // in place (the day's first character may be a blank or a digit).
  auto kind = [](char c) {
    if (std::isdigit(static_cast<unsigned char>(c))) return 'd';
    if (std::isalpha(static_cast<unsigned char>(c))) return 'a';
    return c;
  };
  for (size_t i = 0; i < stamp.size(); ++i) {
    if (i == 4) continue;
    EXPECT_EQ(kind(built[i]), kind(stamp[i])) << built;
  }
}

TEST(LibraryBoxes, WarningBoxIsTitledForTheLibrary) {
  platform::SetWindowedMessageBoxPresenter(CatchBox);
  {
    platform::AnsweringThePerson asked;  // the test's standard streams are pipes
    ShowLibraryWarning("InitGraphics(): something went wrong.");
  }
  platform::SetWindowedMessageBoxPresenter(nullptr);
  EXPECT_EQ(lastBox.text, "InitGraphics(): something went wrong.");
  EXPECT_EQ(lastBox.title, "ZIZar application");
  EXPECT_EQ(lastBox.icon, platform::MessageBoxIcon::Warning);
}

// Standard input replaced by a pipe that the test writes, read unbuffered as
// under the host; a second thread plays the main thread's part.
class ReadPendingProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(MakePipe(ends), 0);
    savedInput_ = Duplicate(0);
    DuplicateTo(ends[0], 0);
    Close(ends[0]);
    writer_ = ends[1];
    std::clearerr(stdin);
    std::cin.clear();
    platform::MakeStandardStreamsUnbuffered();
  }
  void TearDown() override {
    if (reader_.joinable()) {
      Write("\n");
      reader_.join();
    }
    Close(writer_);
    DuplicateTo(savedInput_, 0);
    Close(savedInput_);
    std::clearerr(stdin);
    std::cin.clear();
  }
  void Write(const std::string& bytes) {
    ASSERT_EQ(WriteBytes(writer_, bytes), static_cast<long long>(bytes.size()));
  }
  void StartReader() {
    reader_ = std::thread([this] {
      line_ = ReadLine();
      done_ = true;
    });
  }
  // Waits (bounded) until the probe gives `wanted`.
  static bool ProbeBecomes(bool wanted) {
    for (int i = 0; i < 2000; ++i) {
      if (IsConsoleReadPending() == wanted) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  int savedInput_ = -1;
  int writer_ = -1;
  std::thread reader_;
  std::string line_;
  std::atomic<bool> done_{false};
};

TEST_F(ReadPendingProbe, TrueExactlyWhileTheReaderWaits) {
  EXPECT_FALSE(IsConsoleReadPending());  // nobody reads
  StartReader();
  EXPECT_TRUE(ProbeBecomes(true));
  Write("part");  // half a line: the reader takes it and waits again
  EXPECT_TRUE(ProbeBecomes(true));
  EXPECT_FALSE(done_);
  Write("ial\n");
  reader_.join();
  EXPECT_EQ(line_, "partial");
  EXPECT_FALSE(IsConsoleReadPending());
}

TEST_F(ReadPendingProbe, FalseWhileInputWaitsAndLeavesItForTheReader) {
  Write("ahead\n");
  {
    platform::ConsoleReadScope reading;  // a read just starting, input ready
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(IsConsoleReadPending());
  }
  EXPECT_EQ(ReadLine(), "ahead");
}

TEST_F(ReadPendingProbe, FalseOnceInputHasEnded) {
  Close(writer_);
  writer_ = OpenNullDevice();
  platform::ConsoleReadScope reading;
  EXPECT_FALSE(IsConsoleReadPending());
}

}  // namespace
