// Whether Windows' own loader takes a bitmap file the library wrote: the
// check a Windows user's programs make of a saved picture.
#pragma once

#include <filesystem>
#include <string>

// Empty when LoadImage (LR_LOADFROMFILE) loads `file` as a bitmap of the
// file's size whose pixels, read back as 24-bit rows, are the file's own;
// else what went wrong.
std::string WindowsLoaderMismatch(const std::filesystem::path& file);
