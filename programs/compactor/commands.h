// The three commands of the menu. Each asks for two file names, does its
// work, prints its result and returns; a failure inside the coding or the
// streams ends the process through FatalError.
#pragma once

void CompressFile();
void DecompressFile();
void MatchFiles();
