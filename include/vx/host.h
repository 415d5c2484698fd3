/// @file
/// The VX console host, for programs built on the library.
///
/// A program writes `int main()` (no arguments; vx/program.h declares it) and
/// links the CMake target vx::program (pkg-config: vx-program). The host
/// owns the process entry: it runs its start-up, calls main, waits for Enter
/// ("Press [Enter] to exit" in the title), cleans up, and exits with what
/// main returned. The whole command line "/version" shows the
/// library information instead of running main; "/advanced" checks the heap
/// and reports leaks at exit. Under "/advanced" a block of `new` whose guard
/// bytes were overwritten ends the program with "Heap check failed. Memory
/// before the start (or after the end) of block N (S bytes at ADDRESS) was
/// overwritten."
#pragma once

/// Shows the library's information box, titled "VX Library info": what the
/// library is, its version ("VX Libraries version 0.10cpp (internal)") and
/// when it was built.
///
/// May be called at any time, also without the console host. With a display
/// the box is a window; without one its text goes to the terminal.
/// Returns when the box is closed; where nobody can answer a box (see
/// FatalError) the text goes to standard error and it returns at once.
void ShowLibraryInfo();

/// Shows the library's warning box, titled "ZIZar application", and returns
/// when it is closed; where nobody can answer a box (see FatalError) the
/// text goes to standard error and it returns at once.
///
/// May be called at any time, also without the console host.
/// @param message the warning's text, a zero-terminated byte string; a null
///   pointer shows an empty box.
void ShowLibraryWarning(const char* message);
