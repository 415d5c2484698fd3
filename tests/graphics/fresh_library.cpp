// Every test of the graphics programs begins with the library as at program
// start, so that each program passes when run by itself as well as one test
// per process under ctest.
#include <gtest/gtest.h>

#include "graphics/graphics_testing.h"
#include "platform/offscreen/offscreen_window.h"

namespace {

class FreshLibrary : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    EXPECT_TRUE(graphics::testing::StartOver()) << "the last test's window thread did not end";
    platform::SetOffScreenDesktopSize({1920, 1080});
    platform::SetOffScreenSaveFileAnswer(std::nullopt);
  }
};

}  // namespace

extern "C" void VxSetUpTestProgram() {
  // A window thread may run when a death test starts: death tests run the
  // program afresh instead of forking it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::UnitTest::GetInstance()->listeners().Append(new FreshLibrary);
}
