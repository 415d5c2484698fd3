// Files and folders of a test: reading and writing whole files, and a fresh
// folder of the running test's own under the temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

// Makes `bytes` the whole file.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// An empty folder "vx_<prefix>_<process id>_<test name>" under the temporary
// folder, removed first if an earlier run left it. The caller removes it.
std::filesystem::path FreshTestFolder(const std::string& prefix);
