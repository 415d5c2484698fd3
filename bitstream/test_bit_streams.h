// A ready check of the bit streams: writes text and bits mixed into the file
// "binarytestfile" in the current directory, reads it back and prints what it
// finds on standard output (an empty line, then four lines).
#pragma once

void TestBitStreams();
