// The file watch: a save in place, a save by renaming a new file over the
// old one, and Wake, each seen by a wait on another thread. A wait that
// sees nothing is woken after a deadline, so a missed change fails the test
// instead of hanging it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/file_watch.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class FileWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("file_watch");
    WriteFile(dir_ / "sketch.vxdraw", "InitGraphics\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `change` while a wait is in progress; what the wait gave, or
  // false when it saw nothing before the deadline.
  template <typename Change>
  bool WaitSees(platform::FileWatch& watch, Change change) {
    std::future<bool> waited = std::async(std::launch::async, [&watch] { return watch.WaitForChange(); });
    change();
    if (waited.wait_for(10s) != std::future_status::ready) watch.Wake();
    return waited.get();
  }

  fs::path dir_;
};

TEST_F(FileWatchTest, SeesASaveInPlaceAndOneByRenaming) {
  platform::FileWatch watch((dir_ / "sketch.vxdraw").string());
  ASSERT_EQ(watch.Failure(), "");
  EXPECT_TRUE(WaitSees(watch, [&] { WriteFile(dir_ / "sketch.vxdraw", "InitGraphics\nPenX\n"); }));
  EXPECT_TRUE(WaitSees(watch, [&] {
    WriteFile(dir_ / "sketch.vxdraw.new", "InitGraphics\nPenY\n");
    fs::rename(dir_ / "sketch.vxdraw.new", dir_ / "sketch.vxdraw");
  }));
  EXPECT_EQ(watch.Failure(), "");
}

TEST_F(FileWatchTest, WakeEndsTheWaitAndEveryLaterOne) {
  platform::FileWatch watch((dir_ / "sketch.vxdraw").string());
  ASSERT_EQ(watch.Failure(), "");
  EXPECT_FALSE(WaitSees(watch, [&] { watch.Wake(); }));
  EXPECT_FALSE(watch.WaitForChange());
  EXPECT_EQ(watch.Failure(), "") << "a wake is no failure";
}

TEST_F(FileWatchTest, AFolderThatIsNotThereIsAFailure) {
  platform::FileWatch watch((dir_ / "no such folder" / "sketch.vxdraw").string());
  EXPECT_NE(watch.Failure(), "");
  EXPECT_FALSE(watch.WaitForChange());
}

}  // namespace
