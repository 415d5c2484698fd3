// The compactor as a command, in the conventions of the common compressors:
//
//     compactor [-d|-t] [-c|-o OUT] [-f] [-k] [-q|-v] [FILE...]
//
// FILE is compressed into FILE.huf (with -d, FILE.huf decompressed into
// FILE), with the same coding as the menu's, so the files are the same bytes.
// The input is never removed. Each file is done or reported on standard
// error, and the others go on.
#pragma once

#include <string>
#include <vector>

// Exit statuses of the command line.
constexpr int kStatusDone = 0;        // every file done
constexpr int kStatusFileFailed = 1;  // a file failed (with several files: the others were done)
constexpr int kStatusUsage = 2;       // the command line was wrong; nothing was done
constexpr int kStatusFatal = 255;     // the only file failed as the menu's fatal errors end it

// Runs the command line `arguments` (without the program name) and returns
// the exit status.
int RunCommandLine(const std::vector<std::string>& arguments);
