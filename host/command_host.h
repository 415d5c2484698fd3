// Programs that are also commands. Such a program links vx_command in place
// of vx::program. Run with arguments (other than a whole command line
// "/version" or "/advanced", which keep their meaning), its main runs as a
// plain command: no console set-up, no exit prompt, message boxes only on
// standard error (a command never waits on one), and main's result is the
// exit status. Run without arguments it is an ordinary program of the
// console host.
#pragma once

#include <string>
#include <vector>

// The arguments after the program name when the program runs as a command;
// empty when it runs with the console host.
const std::vector<std::string>& CommandArguments();
