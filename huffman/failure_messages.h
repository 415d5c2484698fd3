// The file failures that the codec and the compressor's commands both
// report, written once so that the two say the same words.
#pragma once

inline constexpr const char* kCannotReadInputFile = "Compression failed. Cannot read the input file.";
inline constexpr const char* kCannotWriteCompressedFile =
    "Compression failed. Cannot write the compressed file.";
inline constexpr const char* kCannotReadCompressedFile =
    "Decompression failed. Cannot read the compressed file.";
inline constexpr const char* kCannotWriteUncompressedFile =
    "Decompression failed. Cannot write the uncompressed file.";
