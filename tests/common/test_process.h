// What a test does to its own process, the same way on Linux and Windows:
// its environment, its standard input, its id and a deadline.
#pragma once

#include <string>

// Sets or removes a variable of this process's environment (and of the
// processes it starts).
void SetEnvironmentEntry(const std::string& name, const std::string& value);
void RemoveEnvironmentEntry(const std::string& name);

// This process's id.
long long CurrentProcessId();

// Standard input reads from the null device: input has ended.
bool StandardInputFromNothing();
// Standard input reads from a pipe whose other end stays open and silent:
// a read waits for ever.
bool StandardInputFromSilentPipe();

// Ends this process after `seconds` if it is still there, so that a test
// (a death test's child) that hangs fails instead of hanging the suite.
void EndProcessAfter(unsigned seconds);
