// Compression reads its input twice: once to count the bytes, once to encode
// them. An input that cannot be read twice (a pipe, a FIFO, a terminal, a
// socket) is first taken once into an unnamed temporary file, which then
// stands in for it.
#pragma once

#include "bitstream/ibitstream.h"

// True if the open `input` can go back to its start (a seek works on it).
bool CanReadTwice(ibitstream& input);

// Copies the rest of `input` into an unnamed temporary file (in $TMPDIR, else
// the system's folder for them) and reopens `input` on that file, at its start. Ends the process
// through FatalError, with `failure` ("Compression failed.") first and the
// input called `inputName` ("input file"), when the input cannot be read,
// reaches the input size limit (if `limited`), or the copy cannot be written.
void TakeIntoTemporaryFile(ibitstream& input, const char* failure, const char* inputName, bool limited);
