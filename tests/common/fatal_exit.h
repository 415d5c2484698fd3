// The exit status of a process that FatalError ended (exit(-1)), as a death
// test sees it: 255 on Linux, where only the low byte is kept, and -1 on
// Windows, where the whole code is.
#pragma once

#if defined(_WIN32)
inline constexpr int kFatalExitStatus = -1;
#else
inline constexpr int kFatalExitStatus = 255;
#endif
