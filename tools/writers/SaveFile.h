#pragma once
// Writes a whole file for a writer: its folders are made first, and failure
// is reported to the caller instead of leaving a short file unnoticed.

#include <cstdint>
#include <string>
#include <vector>

// False when the file could not be written in full.
bool SaveFile(const std::string& hostPath, const std::vector<uint8_t>& bytes);
