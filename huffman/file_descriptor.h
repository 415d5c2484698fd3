// The descriptor of the file that a file stream's buffer has open, so that
// many threads can read the file at once with pread, each at its own offset,
// without moving the stream's position. -1 where the standard library does
// not tell it (then the callers read through the stream, on one thread).
#pragma once

#include <fstream>

int DescriptorOf(std::filebuf* buffer);
