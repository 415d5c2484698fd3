// The exit status of a program whose display went away under its window
// (the X server ended, the connection was cut): "Error: the display was
// lost" on standard error, and this status, apart from File > Exit's 1.
#pragma once

namespace platform {

inline constexpr int kDisplayLostStatus = 69;

}  // namespace platform
