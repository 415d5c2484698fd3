// Unnamed temporary files: where the commands keep the bytes of inputs that
// cannot be read twice and of outputs that cannot seek.
#pragma once

#include <string>

// A new, empty file with no name in $TMPDIR (else /tmp), open for reading and
// writing; -1 if none can be made. Where the file system has no unnamed
// files, a named one is made and its name removed at once.
int OpenUnnamedTemporaryFile();

// A name by which the streams, which open files by name, reach the file that
// `fd` is open on, unnamed files included.
std::string DescriptorPath(int fd);
