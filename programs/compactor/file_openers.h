// Prompting file openers: prompt, read a name, try to open it, and ask again
// until a file opens. `sharedName` is the name the command opened before
// (refused here); on return it holds the name just opened.
#pragma once

#include <functional>
#include <string>

#include "bitstream/ibitstream.h"
#include "bitstream/obitstream.h"

// Refuses only the very same string: matching a file against another name
// of itself is allowed.
void OpenInputFile(std::string prompt, ibitstream& stream, std::string& sharedName);

// Also refuses any other name of the file `sharedName` names (./name, an
// absolute path, a hard or symbolic link): opening it would truncate it.
// `beforeCutting`, if given, runs once a name is known to open, before the
// file is cut to length 0: the command's checks of its input come first.
// Opens `name` for writing, cutting it, and names it as the file a control
// signal removes (platform/interrupted_file.h) from the moment its old bytes
// go; false, with nothing named, when it cannot be opened.
bool OpenOutputForCoding(obitstream& stream, const std::string& name);

void OpenOutputFile(std::string prompt, obitstream& stream, std::string& sharedName,
                    const std::function<void()>& beforeCutting = {});
