#pragma once
// An internal memory of our own for one test: a fresh folder under the
// system's temporary folder, made the stand-in's internal-memory root, and
// removed again.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/NANDHost.h"
#include "Console/NAND.h"

class TempNand {
public:
    TempNand() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvello-nand-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) {
            root = buffer.data();
        }
        Use();
    }
    ~TempNand() {
        std::error_code error;
        if (!root.empty()) {
            std::filesystem::remove_all(root, error);
        }
    }
    TempNand(const TempNand&) = delete;
    TempNand& operator=(const TempNand&) = delete;

    // Makes this folder the internal memory (the host reset puts the default back).
    void Use() const { HostGetConfig().nandRoot = root; }

    // The host path of an internal-memory path ("/title/..."), or of a name in the home directory.
    std::string HostPath(const std::string& nandPath) const {
        const std::string full = nandPath.empty() || nandPath[0] != '/' ? std::string(HOST_NAND_HOME_DIR) + "/" + nandPath
                                                                         : nandPath;
        return root + full;
    }
    // Writes a file straight onto the host, creating its folders.
    void Write(const std::string& nandPath, const std::vector<unsigned char>& contents) const {
        const std::filesystem::path full = HostPath(nandPath);
        std::filesystem::create_directories(full.parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    }
    // Empty when the file does not exist.
    std::vector<unsigned char> Read(const std::string& nandPath) const {
        std::ifstream in(HostPath(nandPath), std::ios::binary | std::ios::ate);
        std::vector<unsigned char> contents(in ? static_cast<size_t>(in.tellg()) : 0);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
        return contents;
    }
    bool Exists(const std::string& nandPath) const { return std::filesystem::exists(HostPath(nandPath)); }
    const std::string& Root() const { return root; }

private:
    std::string root;
};
