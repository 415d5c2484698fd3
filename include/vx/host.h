// The VX console host, for programs built on the library.
//
// A program writes `int main()` (no arguments) and links the CMake target
// vx::program. The host owns the process entry: it runs its start-up, calls
// main, waits for Enter ("Press [Enter] to exit" in the title) and cleans up.
// The whole command line "/version" shows the library information instead of
// running main; "/advanced" checks the heap and reports leaks at exit.
#pragma once

// The library's information box: what the library is, its version and when
// it was built. Returns when the box is closed.
void ShowLibraryInfo();

// The library's warning box, titled "ZIZar application". Returns when the box
// is closed.
void ShowLibraryWarning(const char* message);
