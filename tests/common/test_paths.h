// Where a test finds the programs it runs and the files it reads, the same
// whether ctest runs it or a person runs it from the build folder.
#pragma once

#include <filesystem>
#include <string>

// The folder every program of the build lands in (build/bin): $VX_BIN_DIR
// when it is set, else the folder of the running test program, which is
// built there too.
std::filesystem::path BuiltProgramsDir();

// BuiltProgramsDir() / name.
std::filesystem::path BuiltProgram(const std::string& name);

// The source tree the build was configured from.
std::filesystem::path SourceTree();

// A tag for this run's scratch folders: the id of the process that started
// the run. Death tests' children (new processes on Windows, which run the
// test from its start) inherit it, so they find the folder their parent made.
std::string TestRunTag();
