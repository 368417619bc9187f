/*
 * Writes the bytes to the host path, replacing any file there and making parent folders first; a
 * folder error surfaces as a failed open.
 */
#include "tools/writers/SaveFile.h"

#include <filesystem>
#include <fstream>

bool SaveFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path(hostPath);
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a failed flush also shows in the state returned.
    out.close();
    return static_cast<bool>(out);
}
