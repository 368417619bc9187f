/*
 * Sets up the host around each input. The constructor resets the host, captures its reports and
 * points the disc and internal-memory roots at two temporary folders, which are created once per
 * process and reused by every input. WriteDisc and WriteNand put input bytes under those roots,
 * creating parent folders as needed, so the code under test finds them through its usual paths.
 * MemoryFile copies an input into an owned memory file.
 */
#include "fuzz/support/FuzzHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/NANDHost.h"
#include "Console/Host/OSHost.h"
#include "Library/Base/Singleton.h"
#include "Library/File/MemFile.h"

namespace {

// One folder per process, removed when it ends.
class TempFolder {
public:
    explicit TempFolder(const char* stem) {
        // mkdtemp replaces the trailing six X's in place, so the pattern is copied into a
        // writable, nul-terminated buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) {
            path = buffer.data();
        }
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing while static objects are
        // destroyed at exit.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;
};

// A function-local static, so the folder is made on first use and removed when the process ends.
const TempFolder& Disc() {
    static const TempFolder folder("zorvello-fuzz-disc");
    return folder;
}

const TempFolder& Nand() {
    static const TempFolder folder("zorvello-fuzz-nand");
    return folder;
}

void Write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    // Truncating means a shorter file from a later input does not keep the tail of an earlier,
    // longer one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

FuzzHost::FuzzHost() {
    HostReset();
    HostSetReportEcho(false);
    HostBeginReportCapture();
    HostGetConfig().discRoot = Disc().path;
    HostGetConfig().nandRoot = Nand().path;
}

FuzzHost::~FuzzHost() {
    ReleaseSingletons();
    HostReset();
}

void FuzzHost::WriteDisc(const std::string& path, const uint8_t* data, size_t size) const {
    Write(std::filesystem::path(Disc().path) / path, data, size);
}

void FuzzHost::WriteNand(const std::string& name, const uint8_t* data, size_t size) const {
    Write(std::filesystem::path(Nand().path + HOST_NAND_HOME_DIR) / name, data, size);
}

MemFile* FuzzHost::MemoryFile(const uint8_t* data, size_t size) {
    MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(size), 1);
    file->Write(data, static_cast<unsigned int>(size));
    // The write leaves the position at the end of the data, so the file is rewound before it is
    // handed out.
    file->Seek(0, 0);
    return file;
}
