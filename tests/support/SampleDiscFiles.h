#pragma once
// Copies files of the sample disc onto a test's own disc, so cases run
// against the data the program ships with. Header-only.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDisc.h"

// Every file of the sample disc's folder (relative to its root) onto the disc; the number copied.
inline int CopySampleDiscFolder(const TempDisc& disc, const std::string& folder) {
    int copied = 0;
    const std::filesystem::path source = std::filesystem::path(ZORVELLO_SAMPLE_DISC) / folder;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(source, error)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        disc.Write(folder + "/" + entry.path().filename().string(), contents.str());
        ++copied;
    }
    return copied;
}
