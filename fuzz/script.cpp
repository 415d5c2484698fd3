// Drawing scripts: any bytes, split into lines, parsed and run by the
// script runner against the graphics library (off-screen), the way vxdraw
// runs them. A line that does not parse ends the input, as it ends the
// program; so does a refusal of the library. The parser's own promise is
// checked on every line: a quoted word reads back from QuoteString.
//
// Operations that wait for a person or end the process (the pointer waits,
// QuitGraphics) are left out; Pause does not sleep; every picture is saved
// to one scratch file, pictures/drawing.bmp, which ShowPicture can read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/offscreen_graphics.h"
#include "fuzz/refusal.h"
#include "programs/vxdraw/graphics_operations.h"
#include "programs/vxdraw/script_runner.h"

namespace {

void PauseWithoutSleeping(double seconds) {
  // What the library must turn away (negative, NaN) goes to it; any real
  // wait would only slow the fuzzer down.
  Pause(seconds >= 0 ? 0 : seconds);
}

void SaveToScratch(std::string) { SaveGraphicsPicture("pictures/drawing.bmp"); }

// Names that leave the picture folder read files of the machine: not ours.
bool StaysInPictureFolder(const std::string& name) {
  return name.find("..") == std::string::npos && (name.empty() || name[0] != '/');
}

std::vector<vxdraw::Operation> FuzzedOperations() {
  std::vector<vxdraw::Operation> kept;
  for (vxdraw::Operation& operation : vxdraw::GraphicsOperations()) {
    const std::string& name = operation.name;
    if (name == "QuitGraphics" || name == "AwaitPointerPress" || name == "AwaitPointerRelease") continue;
    if (name == "Pause") operation = vxdraw::Bind("Pause", &PauseWithoutSleeping);
    if (name == "SavePicture" || name == "SaveGraphicsPicture")
      operation = vxdraw::Bind(name, &SaveToScratch);
    if (name == "ShowPicture" || name == "MeasurePictureWidth" || name == "MeasurePictureHeight") {
      auto call = operation.call;
      operation.call = [call](const std::vector<vxdraw::Value>& values) -> std::optional<vxdraw::Value> {
        if (!StaysInPictureFolder(std::get<std::string>(values[0]))) throw fuzz::Refusal{"outside"};
        return call(values);
      };
    }
    kept.push_back(std::move(operation));
  }
  return kept;
}

vxdraw::ScriptRunner* runner;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::CatchRefusals();
  fuzz::StartOffscreenGraphics(argc, argv, 2, 1);
  SaveGraphicsPicture("pictures/drawing.bmp");
  runner = new vxdraw::ScriptRunner(FuzzedOperations());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InitGraphics();  // a fresh drawing and state for every script
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::ostringstream results;
  std::size_t start = 0;
  while (start <= script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string::npos) end = script.size();
    const std::string_view line(script.data() + start, end - start);
    start = end + 1;

    std::vector<vxdraw::Word> words;
    if (vxdraw::SplitLine(line, words)) return 0;
    for (const vxdraw::Word& word : words) {
      if (!word.quoted) continue;
      std::vector<vxdraw::Word> again;
      fuzz::Require(!vxdraw::SplitLine(vxdraw::QuoteString(word.text), again) && again.size() == 1 &&
                        again[0].quoted && again[0].text == word.text,
                    "a quoted word reads back from QuoteString");
    }
    try {
      if (runner->RunLine(line, results)) return 0;
    } catch (const fuzz::Refusal& refusal) {
      fuzz::Require(refusal.message.rfind("Internal error", 0) != 0, "no internal error on a script");
      return 0;  // the program would end here
    }
    results.str("");
  }
  return 0;
}
