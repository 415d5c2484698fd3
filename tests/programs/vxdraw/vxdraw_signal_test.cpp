// vxdraw ended by a signal while its script still runs, without a display:
// the signal's clean-up tears the graphics library down on the control
// event thread while the script's thread draws or waits. The program must
// end by that signal, promptly, and (in the ThreadSanitizer build, label
// "threads") without a data race between the tear-down and the window.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "background_program.h"
#include "test_files.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// The script saves a picture once the window is up, so the test knows when
// the drawing has begun; then it draws for far longer than the test waits.
std::string DrawingScript() {
  std::string script = "RequestWindowSize 2 1\nInitGraphics\nSavePicture \"started.bmp\"\n";
  for (int i = 0; i < 20000; ++i) script += "PositionPen 0.2 0.2\nStrokeLine 1.5 0.6\nRefreshDisplay\n";
  return script + "Pause 1e9\n";
}

std::string PausingScript() {
  return "RequestWindowSize 2 1\nInitGraphics\nStrokeLine 1 1\nSavePicture \"started.bmp\"\nPause 1e9\n";
}

struct SignalCase {
  const char* name;
  std::string (*script)();
  std::vector<std::string> options;
  int signal;
};

void PrintTo(const SignalCase& run, std::ostream* out) { *out << run.name; }

class VxdrawSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(VxdrawSignal, EndsTheProgramByThatSignalWithoutARace) {
  const SignalCase& run = GetParam();
  const fs::path dir = FreshTestFolder(std::string("vxdraw_signal_") + run.name);
  WriteFile(dir / "sketch.vxdraw", run.script());
  std::vector<std::string> arguments = run.options;
  arguments.push_back("sketch.vxdraw");
  BackgroundProgram program;
  ASSERT_TRUE(program.Start(BuiltProgram("vxdraw"), arguments, dir, {"DISPLAY"}));

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(dir / "started.bmp") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(fs::exists(dir / "started.bmp")) << program.Errors();

  program.Signal(run.signal);
  ASSERT_TRUE(program.WaitForEnd(20)) << "the signal ends the program";
  EXPECT_EQ(program.EndStatus(), 128 + run.signal) << program.Errors();
  EXPECT_EQ(program.Errors().find("ThreadSanitizer"), std::string::npos) << program.Errors();
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(WhileTheScriptRuns, VxdrawSignal,
                         ::testing::Values(SignalCase{"drawing_term", DrawingScript, {}, SIGTERM},
                                           SignalCase{"pausing_int", PausingScript, {}, SIGINT},
                                           SignalCase{
                                               "watched_drawing_term", DrawingScript, {"--watch"}, SIGTERM}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

}  // namespace
