#pragma once
// A disc of our own for one test or benchmark: a fresh folder under the
// system's temporary folder, made the stand-in's disc root, and removed again.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Console/Host/Host.h"

class TempDisc {
public:
    TempDisc() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvello-disc-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) {
            root = buffer.data();
        }
        Use();
    }
    ~TempDisc() {
        std::error_code error;
        if (!root.empty()) {
            std::filesystem::remove_all(root, error);
        }
    }
    TempDisc(const TempDisc&) = delete;
    TempDisc& operator=(const TempDisc&) = delete;

    // Makes this folder the disc (the host reset puts the default back).
    void Use() const { HostGetConfig().discRoot = root; }

    // Writes a file at a path relative to the disc root, creating its folders.
    void Write(const std::string& path, const std::string& contents) const {
        Write(path, std::vector<uint8_t>(contents.begin(), contents.end()));
    }
    void Write(const std::string& path, const std::vector<uint8_t>& contents) const {
        const std::filesystem::path full = std::filesystem::path(root) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    }
    std::string HostPath(const std::string& path) const { return (std::filesystem::path(root) / path).string(); }
    const std::string& Root() const { return root; }

private:
    std::string root;
};
