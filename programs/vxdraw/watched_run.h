// vxdraw --watch: the script drawn, then drawn again from the start each
// time its file changes, until the program is ended (File > Exit, Ctrl+C).
#pragma once

#include <optional>
#include <string>

#include "programs/vxdraw/picture_output.h"

namespace vxdraw {

struct WatchedPicture {
  std::string path;
  PictureFormat format = PictureFormat::Png;
};

// Runs the watch, which only the program's end ends. Each run starts from
// the state a program's first InitGraphics gives, in the same window. A
// line that does not parse, or that the library refuses, is reported on
// standard error and in the window's title as "vxdraw: line N: ...", and
// the drawing of the last run that went through comes back. With
// `picture`, every run that goes through writes it. Returns what went
// wrong when the file cannot be watched at all; else it does not return.
std::optional<std::string> WatchScript(const std::string& script,
                                       const std::optional<WatchedPicture>& picture);

}  // namespace vxdraw
