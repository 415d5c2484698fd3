// Block reads straight from a stream's buffer that end at a read error
// instead of throwing. A file stream's buffer throws when the system's read
// fails (an I/O error); the stream's own reads turn that into badbit, and so
// does ReadBlock, so that a failed read is never taken for the end of the
// file: callers test bad() once the reading has ended.
#pragma once

#include <ios>
#include <istream>

// Up to `count` bytes into `to`: fewer only at the end of the input or at a
// read error, which sets badbit (the bytes of the failing call are not
// given). Returns 0 once the stream is bad.
std::streamsize ReadBlock(std::istream& stream, void* to, std::streamsize count);

// Up to `count` bytes into `to`, as many as one read of the input gives:
// those the buffer holds, else those of one underflow, which waits only for
// the first of them. 0 only at the end of the input; throws what the buffer
// throws. A pipe that stays open gives its bytes as they come.
std::streamsize TakeAvailable(std::streambuf& buffer, char* to, std::streamsize count);

// TakeAvailable through a stream: a read error sets badbit and gives 0.
std::streamsize ReadAvailable(std::istream& stream, void* to, std::streamsize count);

// The byte at `position` of the input (0-255), leaving the stream right
// behind it; -1 if it cannot be read there (a read error sets badbit).
int ReadByteAt(std::istream& stream, std::streamoff position);
