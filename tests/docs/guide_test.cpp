// The guide (docs/guide.md) against its examples (docs/guide/*.cpp): each
// example is shown in the guide exactly as it is, the programs draw the
// pictures the guide shows, and the first program says what the guide says.
//
// VX_UPDATE_GUIDE=1 rewrites the guide's pictures from the current build.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pictures/pictures.h"
#include "test_files.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = SourceTree();

class GuideExamples : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("guide");
    fs::copy(kSource / "examples/pictures", dir_ / "pictures");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs guide_<example> off-screen and without a terminal in the test's
  // folder; its exit status, its output in `out`.
  int Run(const std::string& example, const std::string& input, const std::string& environment,
          std::string& out) {
    WriteFile(dir_ / "stdin.txt", input);
    const std::string command = "cd '" + dir_.string() + "' && env -u DISPLAY " + environment +
                                " setsid -w '" + BuiltProgram("guide_" + example).string() +
                                "' < stdin.txt > stdout.txt 2> stderr.txt";
    const int raw = std::system(command.c_str());
    out = ReadFile(dir_ / "stdout.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path dir_;
};

platform::Picture DecodePng(const fs::path& path) {
  platform::Picture picture;
  std::string reason;
  EXPECT_TRUE(platform::DecodePicture(ReadFileBytes(path), picture, reason)) << path << ": " << reason;
  return picture;
}

TEST_F(GuideExamples, TheGuideShowsEachExampleAsItIs) {
  const std::string guide = ReadFile(kSource / "docs/guide.md");
  for (const auto& entry : fs::directory_iterator(kSource / "docs/guide")) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string code = ReadFile(entry.path());
    EXPECT_NE(guide.find("```cpp\n" + code + "```\n"), std::string::npos)
        << entry.path().filename() << " is not in docs/guide.md as it is";
  }
}

// The drawing each example leaves, against the picture the guide shows
// beside it (docs/guide/NAME.png). The mouse example needs a person.
TEST_F(GuideExamples, DrawThePicturesTheGuideShows) {
  const bool update = std::getenv("VX_UPDATE_GUIDE") != nullptr;
  const std::string guide = ReadFile(kSource / "docs/guide.md");
  for (const char* example : {"house", "animation", "text", "pictures", "saving"}) {
    const fs::path drawn = dir_ / (std::string(example) + ".png");
    std::string out;
    ASSERT_EQ(Run(example, "", "VX_GUIDE_PICTURE='" + drawn.string() + "'", out), 0)
        << example << ": " << ReadFile(dir_ / "stderr.txt");
    const fs::path shown = kSource / "docs/guide" / (std::string(example) + ".png");
    if (update) fs::copy_file(drawn, shown, fs::copy_options::overwrite_existing);
    EXPECT_NE(guide.find("](guide/" + std::string(example) + ".png)"), std::string::npos)
        << "docs/guide.md does not show " << shown.filename();
    const platform::Picture expected = DecodePng(shown), actual = DecodePng(drawn);
    EXPECT_EQ(actual.width, expected.width) << example;
    EXPECT_EQ(actual.height, expected.height) << example;
    EXPECT_TRUE(
        std::equal(actual.rgba.begin(), actual.rgba.end(), expected.rgba.begin(), expected.rgba.end()))
        << example << " no longer draws " << shown;
  }
  // What the saving example saved is what it showed.
  EXPECT_TRUE(fs::exists(dir_ / "drawing.bmp"));
}

TEST_F(GuideExamples, TheFirstProgramSaysWhatTheGuideSays) {
  const std::string transcript =
      "Your name? How old are you? Please enter an integer.\n"
      "Retry: Hello, Ada! In ten years you will be 46.\n";
  std::string out;
  ASSERT_EQ(Run("hello", "Ada\nthirty-six\n36\n", "", out), 0);
  EXPECT_EQ(out.substr(0, transcript.size()), transcript);
  EXPECT_NE(ReadFile(kSource / "docs/guide.md").find(transcript), std::string::npos)
      << "docs/guide.md does not show the transcript";
}

}  // namespace
