/// @file
/// The entry of a program built on the library, as the console host calls it.
///
/// Every source file of a program that links vx::program (pkg-config:
/// vx-program) includes this header ahead of its own text, through the
/// compiler's -include option that the target and the pkg-config file add.
/// The host owns the process entry and calls the program's main with no
/// arguments, so main has exactly the form declared here: a main with
/// parameters (`int main(int argc, char** argv)`) is a conflicting
/// declaration and does not compile, instead of reading arguments that were
/// never passed.
#pragma once

/// The program's own code, run by the console host after its start-up.
///
/// Its result becomes the process's exit status, after the exit prompt and
/// the clean-up: 0 (or falling off the end) for success, any other value for
/// a failure that make, CI jobs and shells can see.
/// @return the program's exit status.
int main();
