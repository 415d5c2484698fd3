// Keeps the inputs the codec's tests give the compactor, so that
// scripts/compare-windows.sh can replay every one of them with the Linux and
// the Windows build and compare what both write. Nothing is kept unless
// $VX_KEEP_TEST_INPUTS names a folder; an ordinary test run never sets it.
#pragma once

#include <filesystem>
#include <string>

namespace sample_data {

// A whole compactor run: a copy of `folder` (the files it starts with) and
// the `answers` typed to it, as <keep>/run-<hash>/{files/,answers}. Runs
// that another process takes part in (a FIFO in the folder) or that name
// files outside their folder by absolute path are not kept: another system
// cannot replay them.
void KeepCompactorRun(const std::filesystem::path& folder, const std::string& answers);

// The bytes of a file a codec test compresses or decompresses, as
// <keep>/file-<hash>.
void KeepCodecFile(const std::string& bytes);

}  // namespace sample_data
