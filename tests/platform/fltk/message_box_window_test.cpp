// The FLTK form of the message box, driven through a private X server.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/fltk/fltk_message_boxes.h"
#include "platform/message_box.h"
#include "xvfb_server.h"

namespace {

using window_test::RunShell;
using window_test::WaitForWindow;

class MessageBoxWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window_test::HaveTools({"xdotool", "xwininfo"}) || !window_test::SharedXvfb())
      GTEST_SKIP() << "Xvfb or xdotool missing";
    ASSERT_TRUE(platform::fltk::InstallFltkMessageBoxes());
  }
  // gtest calls this after a skipped or failed SetUp too, so it can run with no FLTK presenter
  // installed.
  void TearDown() override { platform::SetWindowedMessageBoxPresenter(nullptr); }

  // Presses a key with the pointer over the window, as a person would.
  static void PressKeyOn(unsigned long window, const char* key) {
    // The pointer moves first because, where focus follows the pointer, the key goes to the window
    // under it.
    RunShell("xdotool mousemove --window " + std::to_string(window) + " 20 20 key " + key);
  }
};

platform::MessageBoxStyle Style(platform::MessageBoxIcon icon) {
  platform::MessageBoxStyle style;
  style.icon = icon;
  return style;
}

TEST_F(MessageBoxWindowTest, BoxShowsItsTitleAndClosesOnAKeyPress) {
  struct Case {
    const char* key;
    platform::MessageBoxIcon icon;
  };
  for (Case c :
       {Case{"Return", platform::MessageBoxIcon::Error}, Case{"Escape", platform::MessageBoxIcon::Warning},
        Case{"space", platform::MessageBoxIcon::Information}}) {
    SCOPED_TRACE(c.key);
    // Atomic because the showing thread sets it while the test's thread reads it.
    std::atomic<bool> returned{false};
    // ShowMessageBox blocks until the box is answered, so it runs on a thread of its own while
    // this one finds the window and presses the key.
    std::thread shower([&] {
      platform::AnsweringThePerson asked;  // the test's own streams are pipes
      platform::ShowMessageBox("Error: something @went & wrong\nsecond line", "Error!", Style(c.icon));
      returned = true;
    });
    unsigned long box = WaitForWindow("^Error!$");
    ASSERT_NE(box, 0u);
    // A call that wrongly did not wait gets time to return and set the flag; checked at once, the
    // flag could still be false by chance.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(returned) << "the box is modal: the call waits for the person";
    PressKeyOn(box, c.key);
    shower.join();
    EXPECT_TRUE(returned);
  }
}

TEST_F(MessageBoxWindowTest, BoxesFromTwoThreadsAreShownOneAtATime) {
  std::thread first([] {
    platform::AnsweringThePerson asked;
    platform::ShowMessageBox("one", "First box", Style(platform::MessageBoxIcon::Information));
  });
  // Seeing the first box on the screen before starting the second thread settles which of the two
  // has to wait.
  unsigned long box = WaitForWindow("^First box$");
  ASSERT_NE(box, 0u);
  std::thread second([] {
    platform::AnsweringThePerson asked;
    platform::ShowMessageBox("two", "Second box", Style(platform::MessageBoxIcon::Warning));
  });
  // Here 0, nothing found within the half second, is the wanted result.
  EXPECT_EQ(WaitForWindow("^Second box$", 0.5), 0u) << "the second box waits for the first";
  PressKeyOn(box, "Return");
  first.join();
  unsigned long next = WaitForWindow("^Second box$");
  ASSERT_NE(next, 0u);
  PressKeyOn(next, "Return");
  second.join();
}

TEST(MessageBoxWithoutDisplayTest, TerminalFormStaysWhenNoDisplayOpens) {
  // A fresh process: this one may have opened a display already.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in a child process, so the changed DISPLAY does not reach this one. Two
  // things must hold: exit code 0, which says that installing was refused, and "title: text" on
  // standard error, which shows that the box still came out as text.
  EXPECT_EXIT(
      {
        ::setenv("DISPLAY", ":65000", 1);
        bool installed = platform::fltk::InstallFltkMessageBoxes();
        platform::ShowMessageBox("text", "title", {});
        std::exit(installed ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "title: text");
}

}  // namespace
