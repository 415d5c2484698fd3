// The picture reference (docs/reference.md, docs/reference/) and the
// gallery (docs/gallery.md, docs/gallery/): each script draws today the
// picture the documents show; the documents show each script as it is and
// its picture; the public header shows each picture beside its operation;
// and every operation that draws is in some picture.
//
// VX_UPDATE_DOCS_PICTURES=1 rewrites the pictures from the current build.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/pictures.h"
#include "test_files.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

// The scripts, documents and expected pictures come from the source tree, so an update run writes
// there too, not into the build's folder.
const fs::path kSource = SourceTree();

// The scripts the docs build draws (cmake/docs.cmake), by folder.
std::vector<std::string> Names(const char* list) {
  // The build hands a list over as one string: "a,b" gives {"a", "b"} and an empty string gives no
  // names. Blanks next to a comma stay in the name, which would then match no file.
  std::vector<std::string> names;
  std::istringstream split(list);
  for (std::string name; std::getline(split, name, ',');) names.push_back(name);
  return names;
}
// These lists are built before main runs, so the tests can only read them. A name added to the
// build's list needs no change here.
const std::vector<std::string> kReference = Names(VX_REFERENCE_PICTURES);
const std::vector<std::string> kGallery = Names(VX_GALLERY_PICTURES);
// Photographs of the window: the window tests compare them.
const std::vector<std::string> kScreenshots = Names(VX_REFERENCE_SCREENSHOTS);

// Takes `first` by value and extends that copy, so the constant lists stay as they are. Order and
// duplicates are kept.
std::vector<std::string> Both(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Operations that draw nothing of their own, or whose drawing is the
// whole surface (InitGraphics clears it): the reference has no picture
// for them.
const std::set<std::string> kDrawNothing = {"InitGraphics",
                                            "RequestWindowSize",
                                            "RefreshDisplay",
                                            "SetGraphicsTitle",
                                            "GraphicsTitle",
                                            "SaveGraphicsPicture",
                                            "QuitGraphics",
                                            "PointerX",
                                            "PointerY",
                                            "IsPointerPressed",
                                            "AwaitPointerPress",
                                            "AwaitPointerRelease",
                                            "DisplayShowsColor",
                                            "NominalResolution",
                                            "DesktopWidthInches",
                                            "DesktopHeightInches",
                                            "PenX",
                                            "PenY",
                                            "DrawingWidth",
                                            "DrawingHeight",
                                            "IsEraseModeEnabled",
                                            "IsXORModeEnabled",
                                            "Pause",
                                            "CurrentColorName",
                                            "CurrentTypeface",
                                            "CurrentTextSize",
                                            "CurrentTextStyle",
                                            "TypefaceAscent",
                                            "TypefaceDescent",
                                            "TypefaceLineHeight",
                                            "MeasureText",
                                            "MeasurePictureWidth",
                                            "MeasurePictureHeight"};

// A picture that cannot be decoded is recorded as a failure and the test goes on with what the
// decoder left in `picture`. ASSERT_TRUE cannot stand here, because it returns without a value and
// the function must return a picture.
platform::Picture DecodePng(const fs::path& path) {
  platform::Picture picture;
  std::string reason;
  EXPECT_TRUE(platform::DecodePicture(ReadFileBytes(path), picture, reason)) << path << ": " << reason;
  return picture;
}

// Gives each test a folder of its own with a copy of the example pictures. The programs run inside
// it, so a script can name a picture as pictures/NAME, and what they write stays out of the source
// tree.
class DocsPictures : public ::testing::Test {
 protected:
  // Without options, fs::copy takes the files directly in the folder but not its subfolders, and
  // it refuses to replace a file, so the target has to be fresh.
  void SetUp() override {
    dir_ = FreshTestFolder("docs_pictures");
    fs::copy(kSource / "examples/pictures", dir_ / "pictures");
  }
  // Runs after a failed test too, so stderr.txt and the drawn pictures are gone afterwards;
  // whatever a failure needs from them must go into its message.
  void TearDown() override { fs::remove_all(dir_); }

  // Draws docs/FOLDER/NAME.vxdraw as the docs build does and compares it
  // with docs/FOLDER/NAME.png.
  void ExpectDrawsItsPicture(const std::string& folder, const std::string& name) {
    const fs::path script = kSource / "docs" / folder / (name + ".vxdraw");
    const fs::path shown = kSource / "docs" / folder / (name + ".png");
    const fs::path drawn = dir_ / (name + ".png");
    // The cd makes relative names and stderr.txt land in the test's folder. Removing DISPLAY keeps
    // the program off an X display, and setsid runs it in a session without a terminal. Its -w
    // waits for the program and passes its exit status on; without it a failure could be missed.
    // The single quotes carry paths with blanks through the shell.
    const std::string command = "cd '" + dir_.string() + "' && env -u DISPLAY setsid -w '" +
                                BuiltProgram("vxdraw").string() + "' -o '" + drawn.string() + "' '" +
                                script.string() + "' < /dev/null > /dev/null 2> stderr.txt";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code: on Linux, exit(3) arrives as 768. A
    // failed assertion leaves only this helper, so the caller's loop still tries the next script,
    // and the shown picture is not replaced by that of a failed run.
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << script << ": " << ReadFile(dir_ / "stderr.txt");
    // Only the presence of the variable counts, not its value. The copy comes before the
    // comparison, so an updating run compares the new picture with itself.
    if (std::getenv("VX_UPDATE_DOCS_PICTURES"))
      fs::copy_file(drawn, shown, fs::copy_options::overwrite_existing);
    // Decoded pixels are compared rather than file bytes, so a PNG that is merely compressed
    // differently still matches.
    const platform::Picture expected = DecodePng(shown), actual = DecodePng(drawn);
    // The sizes need checks of their own: pictures of 2 x 3 and 3 x 2 pixels have equally many
    // bytes and could pass the comparison of the pixels.
    EXPECT_EQ(actual.width, expected.width) << name;
    EXPECT_EQ(actual.height, expected.height) << name;
    EXPECT_TRUE(
        std::equal(actual.rgba.begin(), actual.rgba.end(), expected.rgba.begin(), expected.rgba.end()))
        << script << " no longer draws " << shown;
  }

  fs::path dir_;
};

// The screenshots are left out here, since vxdraw does not draw them.
TEST_F(DocsPictures, EachScriptDrawsThePictureTheDocsShow) {
  for (const std::string& name : kReference) ExpectDrawsItsPicture("reference", name);
  for (const std::string& name : kGallery) ExpectDrawsItsPicture("gallery", name);
}

// Compares in both directions: a script missing from the build's list fails, and so does a listed
// name without a script. As sets, the names may come in any order.
TEST_F(DocsPictures, TheBuildDrawsEveryScriptOfTheFolders) {
  // Screenshots have scripts in the reference folder as well, so they must be added to its list or
  // they would count as unlisted.
  for (const auto& [folder, names] :
       {std::pair{"reference", Both(kReference, kScreenshots)}, std::pair{"gallery", kGallery}}) {
    std::set<std::string> scripts;
    for (const auto& entry : fs::directory_iterator(kSource / "docs" / folder))
      if (entry.path().extension() == ".vxdraw") scripts.insert(entry.path().stem().string());
    EXPECT_EQ(scripts, std::set<std::string>(names.begin(), names.end()))
        << "docs/" << folder << " and the lists of cmake/docs.cmake differ";
  }
}

TEST_F(DocsPictures, TheDocumentsShowEachScriptAndItsPicture) {
  const std::string reference = ReadFile(kSource / "docs/reference.md");
  const std::string header = ReadFile(kSource / "include/vx/graphics.h");
  for (const std::string& name : Both(kReference, kScreenshots)) {
    const std::string script = ReadFile(kSource / "docs/reference" / (name + ".vxdraw"));
    // The closing fence follows the script directly, so the script's own last newline must put it
    // on a new line: "a\n" is looked for between the two fences with nothing added.
    EXPECT_NE(reference.find("```\n" + script + "```\n"), std::string::npos)
        << "docs/reference.md does not show docs/reference/" << name << ".vxdraw as it is";
    // Only the end of the link is looked for, which leaves the picture's alternative text free.
    EXPECT_NE(reference.find("](reference/" + name + ".png)"), std::string::npos) << name;
    EXPECT_NE(header.find("/// @image html " + name + ".png\n"), std::string::npos)
        << "include/vx/graphics.h does not show " << name << ".png";
  }
  const std::string gallery = ReadFile(kSource / "docs/gallery.md");
  for (const std::string& name : kGallery) {
    EXPECT_NE(gallery.find("](gallery/" + name + ".png)"), std::string::npos) << name;
    // The gallery has to give the command that draws the picture, where the reference has to show
    // the script's text.
    EXPECT_NE(gallery.find("`vxdraw -o " + name + ".png docs/gallery/" + name + ".vxdraw`"),
              std::string::npos)
        << "docs/gallery.md does not give the command for " << name;
  }
}

// Every public operation that draws is called by some reference script.
TEST_F(DocsPictures, EveryOperationThatDrawsIsInAPicture) {
  std::string scripts;
  for (const std::string& name : kReference)
    scripts += ReadFile(kSource / "docs/reference" / (name + ".vxdraw"));
  const std::string header = ReadFile(kSource / "include/vx/graphics.h");
  // Finds declarations that start a line with a one-word return type: "void StrokeLine(" yields
  // StrokeLine, and std::string also counts as one word. Indented declarations, or ones with two
  // words before the name such as "const char*", are passed over.
  const std::regex declaration(R"(\n(?:\[\[noreturn\]\] )?[\w:]+ (\w+)\()");
  int operations = 0;
  for (std::sregex_iterator at(header.begin(), header.end(), declaration), end; at != end; ++at) {
    const std::string name = (*at)[1];
    ++operations;
    if (kDrawNothing.count(name)) continue;
    // The name must begin a line and be followed by a blank or a line end, so a longer name that
    // merely starts with it does not count as a call.
    EXPECT_TRUE(std::regex_search(scripts, std::regex("(^|\n)" + name + "( |\n)")))
        << name << " draws, but no script of docs/reference calls it";
  }
  // Guards the loop: if the header's style changed and the pattern matched nothing, no name would
  // be checked and the test would pass.
  EXPECT_GT(operations, 40) << "the header's operations were not found";
}

}  // namespace
