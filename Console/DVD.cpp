#include "Console/DVD.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/HostMemory.h"
#include "Console/OS.h"

struct HostDiscFile {
    std::FILE* stream = nullptr;
    HostString hostPath;
};

namespace {

namespace fs = std::filesystem;

struct ReadRequest {
    DVDFileInfo* fileInfo;
    unsigned char* address;
    u32 length;
    u32 offset;
    int pollsLeft;
};

struct ScriptStep {
    s32 state;
    int polls;  // HOST_DVD_UNTIL_CLEARED holds until cleared
};

// The sound library's threads poll the drive too.
std::recursive_mutex driveMutex;
HostVector<ReadRequest> requests;
HostDeque<ScriptStep> script;
int readLatency = 1;
int transferCount = 0;
u64 bytesTransferred = 0;
int openFileCount = 0;
int pollCount = 0;
bool autoFatalMessaging = true;
bool failNextClose = false;
// The disc's file table: entry numbers handed out in order of first lookup,
// and the path of each number (number n at index n - 1).
HostMap<HostString, s32> entryNumbers;
HostVector<HostString> entryPaths;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Finds one component inside a host folder: the exact name first, else the
// first name (in sorted order) equal without regard to case. Links are not
// followed, so nothing leads out of the disc.
bool FindComponent(const fs::path& folder, const std::string& name, fs::path& found) {
    std::error_code error;
    const fs::path exact = folder / name;
    const fs::file_status exactStatus = fs::symlink_status(exact, error);
    if (!error && fs::exists(exactStatus) && !fs::is_symlink(exactStatus)) {
        found = exact;
        return true;
    }
    std::vector<std::string> matches;
    fs::directory_iterator it(folder, error);
    if (error) {
        return false;
    }
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            return false;
        }
        const std::string entryName = it->path().filename().string();
        if (EqualNoCase(entryName, name) && !it->is_symlink(error)) {
            matches.push_back(entryName);
        }
    }
    if (matches.empty()) {
        return false;
    }
    std::sort(matches.begin(), matches.end());
    found = folder / matches.front();
    return true;
}

// Resolves a disc path to a regular file under the disc root, or refuses it.
bool ResolvePath(const char* path, std::string& hostPath, std::string& key) {
    if (!path || path[0] == '\0' || path[0] == '/' || path[0] == '\\') {
        return false;
    }
    std::vector<std::string> components;
    std::string current;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (!current.empty() && current != ".") {
                if (current == ".." || current.find(':') != std::string::npos) {
                    return false;
                }
                components.push_back(current);
            }
            current.clear();
            if (*p == '\0') {
                break;
            }
        } else {
            current += *p;
        }
    }
    if (components.empty()) {
        return false;
    }
    fs::path resolved = fs::path(HostGetConfig().discRoot);
    key.clear();
    for (size_t i = 0; i < components.size(); ++i) {
        fs::path next;
        if (!FindComponent(resolved, components[i], next)) {
            return false;
        }
        resolved = next;
        if (!key.empty()) {
            key += '/';
        }
        for (char c : components[i]) {
            key += LowerAscii(c);
        }
    }
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(resolved, error)) || error) {
        return false;
    }
    hostPath = resolved.string();
    return true;
}

s32 EntryNumberFor(const std::string& path) {
    const HostString key(path.begin(), path.end());
    auto it = entryNumbers.find(key);
    if (it != entryNumbers.end()) {
        return it->second;
    }
    const s32 number = static_cast<s32>(entryNumbers.size()) + 1;
    entryNumbers.emplace(key, number);
    entryPaths.push_back(key);
    return number;
}

ReadRequest* FindRequest(const DVDCommandBlock* block) {
    for (ReadRequest& request : requests) {
        if (&request.fileInfo->cb == block) {
            return &request;
        }
    }
    return nullptr;
}

void Transfer(ReadRequest& request) {
    DVDFileInfo* info = request.fileInfo;
    const u32 available =
        request.offset < info->length ? std::min(request.length, info->length - request.offset) : 0u;
    // Straight from the file into the caller's buffer; only what lies past
    // the file's end is zeroed.
    const int descriptor = fileno(info->host->stream);
    size_t got = 0;
    while (got < available) {
        const ssize_t part = pread(descriptor, request.address + got, available - got,
                                   static_cast<off_t>(request.offset) + static_cast<off_t>(got));
        if (part <= 0) {
            break;
        }
        got += static_cast<size_t>(part);
    }
    if (got != available) {
        OSReport("[dvd] short read of %s: %zu of %u bytes\n", info->host->hostPath.c_str(), got, available);
    }
    std::memset(request.address + got, 0, request.length - got);
    ++transferCount;
    bytesTransferred += request.length;
}

// One poll of the drive. Returns the scripted state in force, or BUSY/END.
s32 Poll(bool& scripted) {
    ++pollCount;
    if (!script.empty()) {
        ScriptStep& step = script.front();
        const s32 state = step.state;
        if (step.polls != HOST_DVD_UNTIL_CLEARED && --step.polls <= 0) {
            script.pop_front();
        }
        scripted = true;
        return state;
    }
    scripted = false;
    for (size_t i = 0; i < requests.size();) {
        ReadRequest& request = requests[i];
        if (request.pollsLeft > 0) {
            --request.pollsLeft;
            ++i;
            continue;
        }
        Transfer(request);
        DVDFileInfo* info = request.fileInfo;
        const s32 length = static_cast<s32>(request.length);
        info->cb.state = DVD_STATE_END;
        requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(i));
        if (info->callback) {
            info->callback(length, info);
        }
    }
    return requests.empty() ? DVD_STATE_END : DVD_STATE_BUSY;
}

void DropRequests(const DVDCommandBlock* block) {
    requests.erase(std::remove_if(requests.begin(), requests.end(),
                                  [block](const ReadRequest& request) { return &request.fileInfo->cb == block; }),
                   requests.end());
}

}  // namespace

void DVDInit() {}

void DVDSetAutoFatalMessaging(BOOL enable) {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    autoFatalMessaging = enable != FALSE;
}

namespace {

// Opens a resolved disc file into the caller's record.
BOOL OpenResolved(const std::string& hostPath, const std::string& key, DVDFileInfo* fileInfo) {
    std::error_code error;
    const uintmax_t size = fs::file_size(hostPath, error);
    // The drive addresses files with 32-bit offsets.
    if (error || size > 0xFFFFFFFFu) {
        return FALSE;
    }
    std::FILE* stream = std::fopen(hostPath.c_str(), "rb");
    if (!stream) {
        return FALSE;
    }
    HostDiscFile* host = HostNew<HostDiscFile>();
    host->stream = stream;
    host->hostPath.assign(hostPath.begin(), hostPath.end());
    fileInfo->cb.state = DVD_STATE_END;
    fileInfo->startAddr = static_cast<u32>(EntryNumberFor(key));
    fileInfo->length = static_cast<u32>(size);
    fileInfo->callback = nullptr;
    fileInfo->host = host;
    ++openFileCount;
    return TRUE;
}

}  // namespace

BOOL DVDOpen(const char* fileName, DVDFileInfo* fileInfo) {
    if (!fileInfo) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    std::string hostPath;
    std::string key;
    if (!ResolvePath(fileName, hostPath, key)) {
        return FALSE;
    }
    return OpenResolved(hostPath, key, fileInfo);
}

BOOL DVDFastOpen(s32 entryNum, DVDFileInfo* fileInfo) {
    if (!fileInfo) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    if (entryNum <= 0 || static_cast<size_t>(entryNum) > entryPaths.size()) {
        return FALSE;
    }
    const HostString& stored = entryPaths[static_cast<size_t>(entryNum) - 1];
    std::string hostPath;
    std::string key;
    // The file may have gone from the host folder since its number was given.
    if (!ResolvePath(std::string(stored.begin(), stored.end()).c_str(), hostPath, key)) {
        return FALSE;
    }
    return OpenResolved(hostPath, key, fileInfo);
}

BOOL DVDClose(DVDFileInfo* fileInfo) {
    if (!fileInfo || !fileInfo->host) {
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    DropRequests(&fileInfo->cb);
    std::fclose(fileInfo->host->stream);
    HostDelete(fileInfo->host);
    fileInfo->host = nullptr;
    fileInfo->cb.state = DVD_STATE_END;
    --openFileCount;
    const bool failed = failNextClose;
    failNextClose = false;
    return failed ? FALSE : TRUE;
}

s32 DVDConvertPathToEntrynum(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    std::string hostPath;
    std::string key;
    if (!ResolvePath(path, hostPath, key)) {
        return -1;
    }
    return EntryNumberFor(key);
}

BOOL DVDReadAsyncPrio(DVDFileInfo* fileInfo, void* address, s32 length, s32 offset, DVDCallback callback,
                      s32 /*priority*/) {
    if (!fileInfo || !fileInfo->host) {
        OSReport("[dvd] DVDReadAsyncPrio: file not open\n");
        return FALSE;
    }
    const uintptr_t addressBits = reinterpret_cast<uintptr_t>(address);
    if (!address || addressBits % DVD_BUFFER_ALIGNMENT != 0 || length <= 0 ||
        static_cast<u32>(length) % DVD_LENGTH_ALIGNMENT != 0 || offset < 0 ||
        static_cast<u32>(offset) % DVD_OFFSET_ALIGNMENT != 0) {
        OSReport("[dvd] DVDReadAsyncPrio: transfer breaks the alignment rules (buffer %p, length %d, offset %d)\n",
                 address, length, offset);
        return FALSE;
    }
    if (static_cast<u64>(offset) >= fileInfo->length ||
        static_cast<u64>(offset) + static_cast<u64>(length) >= static_cast<u64>(fileInfo->length) + DVD_LENGTH_ALIGNMENT) {
        OSReport("[dvd] DVDReadAsyncPrio: %d bytes at %d lie past the end of a %u-byte file\n", length, offset,
                 fileInfo->length);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    if (FindRequest(&fileInfo->cb)) {
        OSReport("[dvd] DVDReadAsyncPrio: command block still busy\n");
        return FALSE;
    }
    fileInfo->callback = callback;
    fileInfo->cb.state = DVD_STATE_BUSY;
    requests.push_back({fileInfo, static_cast<unsigned char*>(address), static_cast<u32>(length),
                        static_cast<u32>(offset), readLatency});
    return TRUE;
}

s32 DVDCancel(DVDCommandBlock* block) {
    if (!block) {
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    DropRequests(block);
    block->state = DVD_STATE_END;
    return 0;
}

s32 DVDGetCommandBlockStatus(const DVDCommandBlock* block) {
    if (!block) {
        return DVD_STATE_FATAL_ERROR;
    }
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    bool scripted = false;
    const s32 state = Poll(scripted);
    if (!FindRequest(block)) {
        return block->state;
    }
    return scripted ? state : DVD_STATE_BUSY;
}

s32 DVDGetDriveStatus() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    bool scripted = false;
    return Poll(scripted);
}

void HostDVDScriptDriveState(s32 state, int polls) {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    script.push_back({state, polls > 0 ? polls : HOST_DVD_UNTIL_CLEARED});
}

void HostDVDClearDriveState() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    script.clear();
}

void HostDVDSetReadLatency(int polls) {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    readLatency = polls > 0 ? polls : 0;
}

void HostDVDFailNextClose() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    failNextClose = true;
}

int HostDVDGetTransferCount() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    return transferCount;
}

u64 HostDVDGetBytesTransferred() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    return bytesTransferred;
}

int HostDVDGetOpenFileCount() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    return openFileCount;
}

int HostDVDGetPollCount() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    return pollCount;
}

bool HostDVDIsAutoFatalMessaging() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    return autoFatalMessaging;
}

void HostResetDVD() {
    std::lock_guard<std::recursive_mutex> lock(driveMutex);
    for (ReadRequest& request : requests) {
        request.fileInfo->cb.state = DVD_STATE_END;
    }
    requests.clear();
    script.clear();
    readLatency = 1;
    transferCount = 0;
    bytesTransferred = 0;
    pollCount = 0;
    autoFatalMessaging = true;
    failNextClose = false;
    entryNumbers.clear();
    entryPaths.clear();
}
