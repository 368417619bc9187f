/*
 * Stands in for the console's internal memory over a folder on the host, HostGetConfig().nandRoot.
 * Each path is split into names, looked up on the host without regard to case, and given a
 * lower-case key; the keys tie together the open files, the permissions recorded at creation, and
 * the checks for the home directory and the protected folders. Every public call first goes
 * through Intercept, which counts it and lets an injected result or a power cut answer instead.
 * Most calls on paths then pass Begin, which checks the arguments and remakes the root and home
 * directory. Space is measured from the host folders on each call that needs it, against limits
 * tests can change, and HostResetNAND returns all this state to its start while the files stay.
 */
#include "Console/NAND.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/HostMemory.h"
#include "Console/Host/NANDHost.h"
#include "Console/OS.h"

namespace {

namespace fs = std::filesystem;

// An open handle's record. The key is used for the open-file checks and the host path for
// measuring the size. The position is kept here rather than in the stream, and each read and write
// seeks to it first. inHome makes growth count against the home quota as well.
struct OpenFile {
    std::FILE* stream = nullptr;
    HostString key;
    HostString host;
    u8 access = 0;
    u32 position = 0;
    bool inHome = false;
};

struct Metadata {
    u8 permission;
    u8 attribute;
};

// `remaining` counts calls of the matching kind still to come; the injection fires on the call
// that brings it to 0.
struct Injection {
    HostNANDCall call;
    int remaining;
    s32 result;
};

// `files` counts folders as well as files; `blocks` sums each file's size rounded up to whole
// blocks.
struct Usage {
    u64 blocks = 0;
    u64 files = 0;
};

// A path taken apart and looked up on the host.
struct Resolved {
    std::vector<std::string> names;  // from the root, as found on the host where they exist
    std::string key;                 // the same in lower case, "/a/b"; "" for the root
    fs::path host;                   // the entry, or where a new one would go
    bool exists = false;
    bool isDir = false;
    // True when every name but the last was found as a folder, so `host` is where a new entry
    // could be made.
    bool parentExists = false;
    bool blocked = false;  // a link or other host entry sits at the name
};

constexpr u8 DEFAULT_PERMISSION = NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE;

// Handles are never reused, so a record that outlives a reset is refused.
HostMap<u32, OpenFile> openFiles;
// Starts at 1 so that 0, which ReleaseFile stores in a closed record, never matches an open file.
u32 nextHandle = 1;
// Permissions and attributes given at creation, by key; other entries are the title's with owner read and write.
HostMap<HostString, Metadata> metadata;
// Kept in the order they were added; a fired injection is erased.
HostVector<Injection> injections;
int callCounts[HOST_NAND_CALL_COUNT] = {};
HostString currentDir = HOST_NAND_HOME_DIR;
u32 systemBlockLimit = HOST_NAND_SYSTEM_BLOCKS;
u32 systemFileLimit = HOST_NAND_SYSTEM_FILES;
u32 homeBlockLimit = HOST_NAND_HOME_BLOCKS;
u32 homeFileLimit = HOST_NAND_HOME_FILES;
// Set by HostNANDRunOutOfSpaceAfter; `writeBytesLeft` then counts down by the bytes actually
// written.
bool writeLimited = false;
u64 writeBytesLeft = 0;
// A power cut: calls left before it (0: none due), whether it struck, and
// what a write cut short still stores.
int powerCutIn = 0;
bool isPowerOff = false;
u32 powerCutBytesKept = 0;
// Set when the cut lands on a write, so NANDWrite stores the kept bytes exactly once.
bool isWriteTorn = false;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(const std::string& text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Rounds up: with a block size of B, 0 bytes take no block, 1 byte takes one, and B + 1 bytes take
// two.
u64 BlocksFor(u64 bytes) { return (bytes + NAND_BLOCK_SIZE - 1) / NAND_BLOCK_SIZE; }

// Answers 0 instead of wrapping around when usage is already over a lowered limit.
u64 Remaining(u64 limit, u64 used) { return used < limit ? limit - used : 0; }

// Counts a call and answers whether an injected result replaces it.
bool Intercept(HostNANDCall call, s32& result) {
    ++callCounts[call];
    // Once the power is off, every call of any kind answers the fatal error, and it is still
    // counted.
    if (isPowerOff) {
        result = NAND_RESULT_FATAL_ERROR;
        return true;
    }
    // The countdown counts every call, whatever its kind. The call that brings it to 0 is the cut,
    // and if that call is a write, the torn flag lets NANDWrite keep part of it.
    if (powerCutIn > 0 && --powerCutIn == 0) {
        isPowerOff = true;
        isWriteTorn = call == HOST_NAND_WRITE;
        result = NAND_RESULT_FATAL_ERROR;
        return true;
    }
    bool fired = false;
    // Every matching injection, including HOST_NAND_ANY ones, counts this call down; the first to
    // reach 0 in list order answers and is erased, so `i` stays on the next one. Two injections
    // added with nth 1 answer the next call and the one after it, in the order they were added.
    for (size_t i = 0; i < injections.size();) {
        Injection& injection = injections[i];
        if (injection.call != call && injection.call != HOST_NAND_ANY) {
            ++i;
            continue;
        }
        if (--injection.remaining > 0) {
            ++i;
            continue;
        }
        if (fired) {
            // Two injections due on the same call: the later one takes the next call.
            injection.remaining = 1;
            ++i;
            continue;
        }
        result = injection.result;
        fired = true;
        injections.erase(injections.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return fired;
}

bool IsValidName(const std::string& name) {
    // Refusing "." and ".." means a name can never step out of the folder it is in, so no path
    // climbs above the root.
    if (name.empty() || name.size() > NAND_MAX_NAME || name == "." || name == "..") {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c > 0x7E || c == '/' || c == '\\') {
            return false;
        }
    }
    return true;
}

// Splits a path into names from the root; relative paths start at the current directory.
s32 ParsePath(const char* path, std::vector<std::string>& names) {
    names.clear();
    if (!path) {
        return NAND_RESULT_INVALID;
    }
    // strnlen never reads past NAND_MAX_PATH characters; a path that long or longer is refused.
    const size_t length = strnlen(path, NAND_MAX_PATH);
    if (length == 0 || length >= NAND_MAX_PATH) {
        return NAND_RESULT_INVALID;
    }
    // A relative path starts from the current directory's names. currentDir always begins with a
    // slash, so this inner call goes only one level deep.
    if (path[0] != '/' && path[0] != '\\') {
        ParsePath(currentDir.c_str(), names);
    }
    std::string current;
    // The end of the string acts as one more separator so that the last name is taken. Empty names
    // are skipped, so "a//b/" gives {"a", "b"}, and both '/' and '\' separate names.
    for (size_t i = 0; i <= length; ++i) {
        const char c = i < length ? path[i] : '\0';
        if (c == '/' || c == '\\' || c == '\0') {
            if (!current.empty()) {
                if (!IsValidName(current)) {
                    return NAND_RESULT_INVALID;
                }
                names.push_back(current);
            }
            current.clear();
        } else {
            current += c;
        }
    }
    // Each name counts together with its slash, so {"ab", "c"} counts 5. The count includes the
    // current directory's names for a relative path.
    size_t total = 0;
    for (const std::string& name : names) {
        total += name.size() + 1;
    }
    if (total >= NAND_MAX_PATH) {
        return NAND_RESULT_INVALID;
    }
    // Depth is checked last, so a path both too long and too deep answers INVALID.
    if (names.size() > NAND_MAX_DEPTH) {
        return NAND_RESULT_MAXDEPTH;
    }
    return NAND_RESULT_OK;
}

enum ChildKind { CHILD_NONE, CHILD_FILE, CHILD_DIR, CHILD_BLOCKED };

// Finds a name inside a host folder: the exact name first, else the first
// (in sorted order) equal without regard to case. Links and special files
// are never entered; they only block the name.
ChildKind FindChild(const fs::path& folder, const std::string& name, std::string& found) {
    std::error_code error;
    // A usable exact name wins anyway: one look-up instead of a scan.
    const fs::file_status exact = fs::symlink_status(folder / name, error);
    if (!error && (fs::is_regular_file(exact) || fs::is_directory(exact))) {
        found = name;
        return fs::is_directory(exact) ? CHILD_DIR : CHILD_FILE;
    }
    error.clear();
    std::vector<std::string> usable;
    bool blocked = false;
    fs::directory_iterator it(folder, error);
    // A folder that cannot be listed, such as one that is missing, holds nothing.
    if (error) {
        return CHILD_NONE;
    }
    // Collects every case-insensitive match. A matching link or special file only marks the name
    // as blocked and is never entered.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        const std::string entryName = it->path().filename().string();
        if (!EqualNoCase(entryName, name)) {
            continue;
        }
        const fs::file_status status = it->symlink_status(error);
        if (!error && (fs::is_regular_file(status) || fs::is_directory(status))) {
            usable.push_back(entryName);
        } else {
            blocked = true;
        }
    }
    if (usable.empty()) {
        return blocked ? CHILD_BLOCKED : CHILD_NONE;
    }
    // Among usable names that differ only in case, the first in byte order wins: with "Save" and
    // "save" both present, "SAVE" finds "Save", because 'S' sorts before 's'.
    std::sort(usable.begin(), usable.end());
    found = usable.front();
    for (const std::string& candidate : usable) {
        if (candidate == name) {
            found = candidate;
        }
    }
    return fs::is_directory(fs::symlink_status(folder / found, error)) ? CHILD_DIR : CHILD_FILE;
}

// {"Title", "Data"} gives "/title/data"; no names gives "", the root's key.
std::string KeyOf(const std::vector<std::string>& names) {
    std::string key;
    for (const std::string& name : names) {
        key += '/';
        key += Lower(name);
    }
    return key;
}

// Read on every call, so a change to nandRoot takes effect at once.
fs::path Root() { return fs::path(HostGetConfig().nandRoot); }

// Looks the names up from the root.
void ResolveNames(const std::vector<std::string>& names, Resolved& out) {
    // Starts as the root itself, which always exists and is a folder.
    out = Resolved();
    fs::path folder = Root();
    out.parentExists = true;
    out.exists = true;
    out.isDir = true;
    out.host = folder;
    for (size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        std::string found;
        const ChildKind kind = FindChild(folder, names[i], found);
        // From the first missing name on, the names are kept as given, and `host` points at that
        // missing name. For "/a/b/c" when only "/a" exists, parentExists is false and `host` is
        // root/a/b.
        if (kind == CHILD_NONE || kind == CHILD_BLOCKED) {
            out.exists = false;
            out.isDir = false;
            out.parentExists = last;
            out.blocked = kind == CHILD_BLOCKED && last;
            out.names.push_back(names[i]);
            out.host = folder / names[i];
            for (size_t j = i + 1; j < names.size(); ++j) {
                out.names.push_back(names[j]);
            }
            break;
        }
        // The host's spelling is kept, so `names`, and a current directory built from them, carry
        // the case found on disk.
        out.names.push_back(found);
        out.host = folder / found;
        if (kind == CHILD_FILE && !last) {
            // A file cannot hold the rest of the path.
            out.exists = false;
            out.isDir = false;
            out.parentExists = false;
            for (size_t j = i + 1; j < names.size(); ++j) {
                out.names.push_back(names[j]);
            }
            break;
        }
        out.isDir = kind == CHILD_DIR;
        folder = out.host;
    }
    out.key = KeyOf(out.names);
}

s32 Resolve(const char* path, Resolved& out) {
    std::vector<std::string> names;
    const s32 result = ParsePath(path, names);
    if (result != NAND_RESULT_OK) {
        return result;
    }
    ResolveNames(names, out);
    return NAND_RESULT_OK;
}

const std::string& HomeKey() {
    // Built once in lower case, like every key, so comparing keys with it ignores case.
    static const std::string key = Lower(HOST_NAND_HOME_DIR);
    return key;
}

HostString ToHost(const std::string& text) { return HostString(text.begin(), text.end()); }

template <class Key, class Folder>
bool IsUnder(const Key& key, const Folder& folderKey) {
    // The key must lie strictly below the folder: "/a/b/c" is under "/a/b", but "/a/bc" and "/a/b"
    // itself are not. With the root's empty key, every other key is under it.
    return key.size() > folderKey.size() && std::equal(folderKey.begin(), folderKey.end(), key.begin()) &&
           key[folderKey.size()] == '/';
}

bool InHome(const std::string& key) { return IsUnder(key, HomeKey()); }

// The root, the home directory and the folders above it cannot be removed.
bool IsProtected(const std::string& key) { return key.empty() || key == HomeKey() || IsUnder(HomeKey(), key); }

// Makes sure the root and the home directory exist; false when the host refuses.
bool EnsureHome(fs::path& home) {
    std::error_code error;
    fs::path folder = Root();
    // The error is ignored here; only the folder check that follows decides.
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        OSReport("[nand] the internal-memory root %s cannot be used\n", folder.string().c_str());
        return false;
    }
    std::vector<std::string> names;
    ParsePath(HOST_NAND_HOME_DIR, names);
    // Each level is matched without regard to case, so an existing folder spelled differently is
    // reused. A file or link at a level stops with false rather than being replaced.
    for (const std::string& name : names) {
        std::string found;
        const ChildKind kind = FindChild(folder, name, found);
        if (kind == CHILD_DIR) {
            folder /= found;
            continue;
        }
        if (kind != CHILD_NONE || !fs::create_directory(folder / name, error)) {
            OSReport("[nand] the home directory cannot be made under %s\n", folder.string().c_str());
            return false;
        }
        folder /= name;
    }
    home = folder;
    return true;
}

bool Ready() {
    // Runs through Begin on each call, so a root or home directory removed on the host is remade
    // on the next call.
    fs::path home;
    return EnsureHome(home);
}

// Walks the whole tree on every call. It counts each regular file and folder below `folder`, but
// not `folder` itself. Links and special entries are not counted. An entry whose status cannot be
// read is skipped, and an error while iterating stops with what was counted so far.
Usage Measure(const fs::path& folder) {
    Usage usage;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    if (error) {
        return usage;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            break;
        }
        const fs::file_status status = it->symlink_status(error);
        if (error) {
            continue;
        }
        if (fs::is_regular_file(status)) {
            ++usage.files;
            usage.blocks += BlocksFor(it->file_size(error));
        } else if (fs::is_directory(status)) {
            ++usage.files;
        }
    }
    return usage;
}

// A folder counts itself plus its contents, so a folder holding two one-byte files gives 3 files
// and 2 blocks.
Usage MeasureEntry(const Resolved& entry) {
    std::error_code error;
    if (entry.isDir) {
        Usage usage = Measure(entry.host);
        ++usage.files;
        return usage;
    }
    Usage usage;
    usage.files = 1;
    usage.blocks = BlocksFor(fs::file_size(entry.host, error));
    return usage;
}

// Covers the whole root, home directory included.
Usage SystemUsage() { return Measure(Root()); }

Usage HomeUsage() {
    fs::path home;
    return EnsureHome(home) ? Measure(home) : Usage();
}

// Whether one more entry fits where the key lies.
s32 CheckNewEntry(const std::string& key) {
    // Only entries are checked, since a new entry holds no bytes. The system limit applies to
    // every key, the home limit only below the home directory.
    if (SystemUsage().files + 1 > systemFileLimit) {
        return NAND_RESULT_MAXFILES;
    }
    if (InHome(key) && HomeUsage().files + 1 > homeFileLimit) {
        return NAND_RESULT_MAXFILES;
    }
    return NAND_RESULT_OK;
}

Metadata MetadataOf(const std::string& key) {
    auto it = metadata.find(ToHost(key));
    // Entries with no record, such as those made on the host or recorded before a reset, read as
    // owner read and write with attribute 0.
    return it != metadata.end() ? it->second : Metadata{DEFAULT_PERMISSION, 0};
}

// Moves the recorded metadata of an entry and everything below it to a new key.
void RekeyMetadata(const std::string& fromKey, const std::string& toKey) {
    const HostString from = ToHost(fromKey);
    const HostString to = ToHost(toKey);
    HostMap<HostString, Metadata> moved;
    for (auto it = metadata.begin(); it != metadata.end();) {
        if (it->first == from || IsUnder(it->first, from)) {
            // Moving "/a" to "/b" turns "/a/x" into "/b/x"; "/ab" is left alone because IsUnder
            // needs a slash after the prefix.
            moved[to + it->first.substr(from.size())] = it->second;
            it = metadata.erase(it);
        } else {
            ++it;
        }
    }
    // An empty target key, as NANDDelete passes, drops the records instead of moving them.
    if (!to.empty()) {
        metadata.insert(moved.begin(), moved.end());
    }
}

bool HasOpenFileAt(const std::string& key) {
    for (const auto& [handle, file] : openFiles) {
        // Also true when an open file lies below the entry, so a folder holding an open file
        // cannot be deleted or moved.
        if (std::equal(file.key.begin(), file.key.end(), key.begin(), key.end()) || IsUnder(file.key, key)) {
            return true;
        }
    }
    return false;
}

OpenFile* FindOpen(const NANDFileInfo* info) {
    if (!info) {
        return nullptr;
    }
    // Null for a handle of 0, for one already closed, and for one dropped by HostResetNAND.
    auto it = openFiles.find(info->hostHandle);
    return it != openFiles.end() ? &it->second : nullptr;
}

u64 FileSize(const OpenFile& file) {
    std::error_code error;
    // Asked of the host each time, from the path; 0 when the host cannot say.
    const uintmax_t size = fs::file_size(fs::path(file.host.c_str()), error);
    return error ? 0 : static_cast<u64>(size);
}

void ReleaseFile(NANDFileInfo* info) {
    // Callers must pass a non-null record. The handle is cleared even when it was not open, so a
    // second close finds nothing.
    auto it = openFiles.find(info->hostHandle);
    if (it != openFiles.end()) {
        std::fclose(it->second.stream);
        openFiles.erase(it);
    }
    info->hostHandle = 0;
}

// Resolves a path that must name an existing entry.
s32 ResolveExisting(const char* path, Resolved& entry) {
    const s32 result = Resolve(path, entry);
    if (result != NAND_RESULT_OK) {
        return result;
    }
    if (!entry.exists) {
        // A link or special entry at the name answers ACCESS rather than NOEXISTS.
        return entry.blocked ? NAND_RESULT_ACCESS : NAND_RESULT_NOEXISTS;
    }
    return NAND_RESULT_OK;
}

// The start every call on the memory shares: an injected result answers at
// once, then missing arguments and a memory that cannot be used end the call.
// True, with `result` set, when the call ends here.
bool Begin(HostNANDCall call, bool argumentsValid, s32& result) {
    // Intercept comes first, so injections and a power cut answer even when the arguments are bad.
    if (Intercept(call, result)) {
        return true;
    }
    if (!argumentsValid) {
        result = NAND_RESULT_INVALID;
        return true;
    }
    if (!Ready()) {
        result = NAND_RESULT_FATAL_ERROR;
        return true;
    }
    return false;
}

// The same for a call on an existing entry, which it resolves.
bool BeginOnEntry(HostNANDCall call, bool argumentsValid, const char* path, Resolved& entry, s32& result) {
    if (Begin(call, argumentsValid, result)) {
        return true;
    }
    result = ResolveExisting(path, entry);
    return result != NAND_RESULT_OK;
}

s32 CreateEntry(const char* path, u8 permission, u8 attribute, bool directory) {
    Resolved entry;
    s32 result = Resolve(path, entry);
    if (result != NAND_RESULT_OK) {
        return result;
    }
    // A name held by a link or special host entry counts as taken.
    if (entry.exists || entry.blocked) {
        return NAND_RESULT_EXISTS;
    }
    if (!entry.parentExists) {
        return NAND_RESULT_NOEXISTS;
    }
    // Checked after the existence checks, so an existing name answers EXISTS even with a bad
    // permission.
    if (permission > NAND_PERM_MASK) {
        return NAND_RESULT_INVALID;
    }
    result = CheckNewEntry(entry.key);
    if (result != NAND_RESULT_OK) {
        return result;
    }
    std::error_code error;
    if (directory) {
        if (!fs::create_directory(entry.host, error)) {
            return NAND_RESULT_UNKNOWN;
        }
    } else {
        // "wb" makes an empty file.
        std::FILE* stream = std::fopen(entry.host.string().c_str(), "wb");
        if (!stream) {
            return NAND_RESULT_UNKNOWN;
        }
        std::fclose(stream);
    }
    // Replaces any record already at this key. NANDOpen and NANDGetStatus read it.
    metadata[ToHost(entry.key)] = {permission, attribute};
    return NAND_RESULT_OK;
}

void CopyPath(char* out, std::string_view path) {
    // Writes at most NAND_MAX_PATH - 1 characters plus the terminator, so `out` needs
    // NAND_MAX_PATH bytes.
    const size_t length = std::min(path.size(), static_cast<size_t>(NAND_MAX_PATH - 1));
    std::memcpy(out, path.data(), length);
    out[length] = '\0';
}

}  // namespace

// ---- Files -----------------------------------------------------------------

s32 NANDOpen(const char* path, NANDFileInfo* info, u8 accessType) {
    // accessType must lie between NAND_ACCESS_READ and NAND_ACCESS_RW; a null info or any other
    // value answers INVALID.
    const bool valid = info && accessType >= NAND_ACCESS_READ && accessType <= NAND_ACCESS_RW;
    s32 result = NAND_RESULT_OK;
    Resolved entry;
    if (BeginOnEntry(HOST_NAND_OPEN, valid, path, entry, result)) {
        return result;
    }
    if (entry.isDir) {
        return NAND_RESULT_INVALID;
    }
    const Metadata meta = MetadataOf(entry.key);
    // Each direction asked for is checked against the owner bits recorded at creation.
    if (((accessType & NAND_ACCESS_READ) && !(meta.permission & NAND_PERM_OWNER_READ)) ||
        ((accessType & NAND_ACCESS_WRITE) && !(meta.permission & NAND_PERM_OWNER_WRITE))) {
        return NAND_RESULT_ACCESS;
    }
    // The limit counts open files across every handle at once.
    if (openFiles.size() >= NAND_MAX_OPEN_FILES) {
        return NAND_RESULT_MAXFD;
    }
    // Opening for writing keeps the contents: writes overwrite from the start.
    std::FILE* stream = std::fopen(entry.host.string().c_str(), accessType == NAND_ACCESS_READ ? "rb" : "r+b");
    if (!stream) {
        // Also reached when the host file vanished after the look-up, because "r+b" does not
        // create a file.
        return NAND_RESULT_ACCESS;
    }
    OpenFile file;
    file.stream = stream;
    file.key = ToHost(entry.key);
    file.host = ToHost(entry.host.string());
    file.access = accessType;
    file.inHome = InHome(entry.key);
    const u32 handle = nextHandle++;
    // A new file's position starts at 0.
    openFiles.emplace(handle, file);
    info->hostHandle = handle;
    return NAND_RESULT_OK;
}

s32 NANDClose(NANDFileInfo* info) {
    s32 result = NAND_RESULT_OK;
    if (Intercept(HOST_NAND_CLOSE, result)) {
        if (FindOpen(info)) {
            ReleaseFile(info);
        }
        return result;
    }
    // Close does not pass Begin, so it never remakes the home directory. A record already closed
    // answers INVALID.
    if (!FindOpen(info)) {
        return NAND_RESULT_INVALID;
    }
    ReleaseFile(info);
    return NAND_RESULT_OK;
}

s32 NANDRead(NANDFileInfo* info, void* buffer, u32 length) {
    s32 result = NAND_RESULT_OK;
    if (Intercept(HOST_NAND_READ, result)) {
        return result;
    }
    OpenFile* file = FindOpen(info);
    // Counts above 0x7FFFFFFF cannot be answered as an s32. A null buffer is allowed only with
    // length 0.
    if (!file || length > 0x7FFFFFFFu || (!buffer && length > 0)) {
        return NAND_RESULT_INVALID;
    }
    if (!(file->access & NAND_ACCESS_READ)) {
        return NAND_RESULT_ACCESS;
    }
    const u64 size = FileSize(*file);
    // The length is clipped to the bytes left: at position 8 in a 10-byte file, asking for 5 reads
    // 2.
    const u64 left = file->position < size ? size - file->position : 0;
    const u32 count = static_cast<u32>(std::min<u64>(length, left));
    if (count == 0) {
        return 0;
    }
    // Seeks on every read because the position lives in the record, not in the stream.
    if (std::fseek(file->stream, static_cast<long>(file->position), SEEK_SET) != 0) {
        return NAND_RESULT_UNKNOWN;
    }
    const size_t got = std::fread(buffer, 1, count, file->stream);
    // Advances by what was actually read, which may be less than `count`.
    file->position += static_cast<u32>(got);
    return static_cast<s32>(got);
}

namespace {

s32 WriteOpenFile(NANDFileInfo* info, const void* buffer, u32 length) {
    OpenFile* file = FindOpen(info);
    if (!file || length > 0x7FFFFFFFu || (!buffer && length > 0)) {
        return NAND_RESULT_INVALID;
    }
    if (!(file->access & NAND_ACCESS_WRITE)) {
        return NAND_RESULT_ACCESS;
    }
    // A zero-length write answers 0 before any limit is checked.
    if (length == 0) {
        return 0;
    }
    const u64 size = FileSize(*file);
    const u64 position = file->position;
    const u64 end = position + length;
    // A file addresses its bytes with 32 bits.
    u64 allowed = std::min<u64>(end, 0xFFFFFFFFu);
    // Only growth needs free blocks; overwriting within the current size never runs out of space.
    if (end > size) {
        u64 freeBlocks = Remaining(systemBlockLimit, SystemUsage().blocks);
        if (file->inHome) {
            freeBlocks = std::min(freeBlocks, Remaining(homeBlockLimit, HomeUsage().blocks));
        }
        // With block size B, a B-byte file written at position B for 2B bytes needs 2 new blocks.
        // If only 1 is free, `allowed` becomes 2B, so B bytes are stored and the call answers
        // MAXBLOCKS.
        if (BlocksFor(end) - BlocksFor(size) > freeBlocks) {
            allowed = std::min(allowed, std::max(size, (BlocksFor(size) + freeBlocks) * NAND_BLOCK_SIZE));
        }
    }
    // The byte budget from HostNANDRunOutOfSpaceAfter cuts the write after the space limits do.
    if (writeLimited) {
        allowed = std::min(allowed, position + writeBytesLeft);
    }
    const u32 count = allowed > position ? static_cast<u32>(allowed - position) : 0;
    if (count > 0) {
        if (std::fseek(file->stream, static_cast<long>(position), SEEK_SET) != 0) {
            return NAND_RESULT_UNKNOWN;
        }
        const size_t written = std::fwrite(buffer, 1, count, file->stream);
        // Flushed so that FileSize, which asks the host by path, sees the new length on the next
        // call.
        std::fflush(file->stream);
        file->position += static_cast<u32>(written);
        if (writeLimited) {
            writeBytesLeft -= written;
        }
        // A short host write still moves the position and spends the budget before answering
        // UNKNOWN.
        if (written != count) {
            return NAND_RESULT_UNKNOWN;
        }
    }
    // A write cut short answers MAXBLOCKS, not the count, yet the bytes that fit stay written.
    return count < length ? NAND_RESULT_MAXBLOCKS : static_cast<s32>(count);
}

}  // namespace

s32 NANDWrite(NANDFileInfo* info, const void* buffer, u32 length) {
    s32 result = NAND_RESULT_OK;
    if (Intercept(HOST_NAND_WRITE, result)) {
        // The torn part goes straight to WriteOpenFile, so it counts no second call and still
        // obeys the limits. Its answer is dropped, and the call answers the fatal error.
        if (isWriteTorn) {
            // The cut lands mid-write: the first bytes reach the memory.
            isWriteTorn = false;
            WriteOpenFile(info, buffer, std::min(length, powerCutBytesKept));
        }
        return result;
    }
    return WriteOpenFile(info, buffer, length);
}

s32 NANDSeek(NANDFileInfo* info, s32 offset, s32 whence) {
    s32 result = NAND_RESULT_OK;
    if (Intercept(HOST_NAND_SEEK, result)) {
        return result;
    }
    OpenFile* file = FindOpen(info);
    if (!file) {
        return NAND_RESULT_INVALID;
    }
    // The size is taken from the host, so a file grown or shrunk there changes what SEEK_END
    // means.
    const s64 size = static_cast<s64>(FileSize(*file));
    s64 base = 0;
    switch (whence) {
        case NAND_SEEK_SET: base = 0; break;
        case NAND_SEEK_CUR: base = file->position; break;
        case NAND_SEEK_END: base = size; break;
        default: return NAND_RESULT_INVALID;
    }
    const s64 position = base + offset;
    // A seek may not pass the end: for a 10-byte file, SEEK_END with -3 gives 7, and with +1
    // answers INVALID.
    if (position < 0 || position > size || position > 0x7FFFFFFF) {
        return NAND_RESULT_INVALID;
    }
    file->position = static_cast<u32>(position);
    return static_cast<s32>(position);
}

s32 NANDTell(NANDFileInfo* info, u32* position) {
    s32 result = NAND_RESULT_OK;
    if (Intercept(HOST_NAND_TELL, result)) {
        return result;
    }
    OpenFile* file = FindOpen(info);
    if (!file || !position) {
        return NAND_RESULT_INVALID;
    }
    *position = file->position;
    return NAND_RESULT_OK;
}

s32 NANDGetLength(NANDFileInfo* info, u32* length) {
    s32 result = NAND_RESULT_OK;
    if (Intercept(HOST_NAND_GET_LENGTH, result)) {
        return result;
    }
    OpenFile* file = FindOpen(info);
    if (!file || !length) {
        return NAND_RESULT_INVALID;
    }
    *length = static_cast<u32>(std::min<u64>(FileSize(*file), 0xFFFFFFFFu));
    return NAND_RESULT_OK;
}

// ---- Entries ---------------------------------------------------------------

s32 NANDCreate(const char* path, u8 permission, u8 attribute) {
    s32 result = NAND_RESULT_OK;
    // Arguments always pass Begin here; CreateEntry checks the path and permission.
    if (Begin(HOST_NAND_CREATE, true, result)) {
        return result;
    }
    return CreateEntry(path, permission, attribute, false);
}

s32 NANDCreateDir(const char* path, u8 permission, u8 attribute) {
    s32 result = NAND_RESULT_OK;
    if (Begin(HOST_NAND_CREATE_DIR, true, result)) {
        return result;
    }
    return CreateEntry(path, permission, attribute, true);
}

s32 NANDDelete(const char* path) {
    s32 result = NAND_RESULT_OK;
    Resolved entry;
    if (BeginOnEntry(HOST_NAND_DELETE, true, path, entry, result)) {
        return result;
    }
    // Protected keys are the root, the home directory and every folder on the way to it.
    if (IsProtected(entry.key)) {
        return NAND_RESULT_ACCESS;
    }
    if (HasOpenFileAt(entry.key)) {
        return NAND_RESULT_OPENFD;
    }
    std::error_code error;
    // Only empty folders can go; nothing is deleted recursively.
    if (entry.isDir && !fs::is_empty(entry.host, error)) {
        return NAND_RESULT_NOTEMPTY;
    }
    if (!fs::remove(entry.host, error)) {
        return NAND_RESULT_UNKNOWN;
    }
    RekeyMetadata(entry.key, "");
    return NAND_RESULT_OK;
}

s32 NANDMove(const char* from, const char* to) {
    s32 result = NAND_RESULT_OK;
    if (Begin(HOST_NAND_MOVE, true, result)) {
        return result;
    }
    Resolved source;
    Resolved target;
    // The source's path is parsed first, so a bad source answers before a bad target.
    result = Resolve(from, source);
    if (result == NAND_RESULT_OK) {
        result = Resolve(to, target);
    }
    if (result != NAND_RESULT_OK) {
        return result;
    }
    if (!source.exists) {
        return source.blocked ? NAND_RESULT_ACCESS : NAND_RESULT_NOEXISTS;
    }
    if (IsProtected(source.key)) {
        return NAND_RESULT_ACCESS;
    }
    if (target.exists || target.blocked) {
        return NAND_RESULT_EXISTS;
    }
    if (!target.parentExists) {
        return NAND_RESULT_NOEXISTS;
    }
    // A folder cannot move into itself: "/a" to "/a/b" is refused.
    if (IsUnder(target.key, source.key)) {
        return NAND_RESULT_INVALID;
    }
    if (HasOpenFileAt(source.key)) {
        return NAND_RESULT_OPENFD;
    }
    // Moves within the home directory or out of it are not measured, and system limits are not
    // checked, since the total does not change.
    if (InHome(target.key) && !InHome(source.key)) {
        // What comes into the home directory counts against its quota.
        const Usage moved = MeasureEntry(source);
        const Usage home = HomeUsage();
        if (home.files + moved.files > homeFileLimit) {
            return NAND_RESULT_MAXFILES;
        }
        if (home.blocks + moved.blocks > homeBlockLimit) {
            return NAND_RESULT_MAXBLOCKS;
        }
    }
    std::error_code error;
    fs::rename(source.host, target.host, error);
    if (error) {
        return NAND_RESULT_UNKNOWN;
    }
    // The recorded permissions follow the entry and everything below it.
    RekeyMetadata(source.key, target.key);
    return NAND_RESULT_OK;
}

s32 NANDGetStatus(const char* path, NANDStatus* status) {
    s32 result = NAND_RESULT_OK;
    Resolved entry;
    if (BeginOnEntry(HOST_NAND_GET_STATUS, status != nullptr, path, entry, result)) {
        return result;
    }
    const Metadata meta = MetadataOf(entry.key);
    // Owner and group are fixed host constants, whatever entry is asked about.
    status->ownerId = NAND_HOST_OWNER_ID;
    status->groupId = NAND_HOST_GROUP_ID;
    status->attribute = meta.attribute;
    status->permission = meta.permission;
    return NAND_RESULT_OK;
}

s32 NANDGetType(const char* path, u8* type) {
    s32 result = NAND_RESULT_OK;
    Resolved entry;
    if (BeginOnEntry(HOST_NAND_GET_TYPE, type != nullptr, path, entry, result)) {
        return result;
    }
    *type = entry.isDir ? NAND_TYPE_DIR : NAND_TYPE_FILE;
    return NAND_RESULT_OK;
}

s32 NANDReadDir(const char* path, char* nameList, u32* count) {
    s32 result = NAND_RESULT_OK;
    Resolved entry;
    if (BeginOnEntry(HOST_NAND_READ_DIR, count != nullptr, path, entry, result)) {
        return result;
    }
    if (!entry.isDir) {
        return NAND_RESULT_INVALID;
    }
    // Only entries the library could have made are listed: no links, no overlong names.
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(entry.host, error);
    if (!error) {
        for (const fs::directory_iterator end; it != end; it.increment(error)) {
            if (error) {
                break;
            }
            const fs::file_status status = it->symlink_status(error);
            const std::string name = it->path().filename().string();
            if (!error && (fs::is_regular_file(status) || fs::is_directory(status)) && IsValidName(name)) {
                names.push_back(name);
            }
        }
    }
    // Sorted so the listing comes in the same order on any host.
    std::sort(names.begin(), names.end());
    // With no list, the call only answers how many names there are.
    if (!nameList) {
        *count = static_cast<u32>(names.size());
        return NAND_RESULT_OK;
    }
    // On entry `*count` is how many names the caller's list can take. Each name is stored with its
    // terminator, back to back, and `*count` becomes the number stored.
    const size_t stored = std::min<size_t>(*count, names.size());
    char* out = nameList;
    for (size_t i = 0; i < stored; ++i) {
        std::memcpy(out, names[i].c_str(), names[i].size() + 1);
        out += names[i].size() + 1;
    }
    *count = static_cast<u32>(stored);
    return NAND_RESULT_OK;
}

// ---- Space -----------------------------------------------------------------

s32 NANDFreeBlocks(u32* blocks, u32* files) {
    s32 result = NAND_RESULT_OK;
    if (Begin(HOST_NAND_FREE_BLOCKS, blocks && files, result)) {
        return result;
    }
    // The answer is the smaller of the system and home margins: with 100 blocks free in the system
    // and 40 in the home directory, it is 40.
    const Usage system = SystemUsage();
    const Usage home = HomeUsage();
    *blocks = static_cast<u32>(
        std::min(Remaining(systemBlockLimit, system.blocks), Remaining(homeBlockLimit, home.blocks)));
    *files =
        static_cast<u32>(std::min(Remaining(systemFileLimit, system.files), Remaining(homeFileLimit, home.files)));
    return NAND_RESULT_OK;
}

s32 NANDCheck(u32 blocks, u32 files, u32* answer) {
    s32 result = NAND_RESULT_OK;
    if (Begin(HOST_NAND_CHECK, answer != nullptr, result)) {
        return result;
    }
    const Usage system = SystemUsage();
    const Usage home = HomeUsage();
    u32 bits = 0;
    // Each limit sets its own bit, so one check can report several shortages at once.
    if (home.blocks + blocks > homeBlockLimit) {
        bits |= NAND_CHECK_HOME_NO_SPACE;
    }
    if (home.files + files > homeFileLimit) {
        bits |= NAND_CHECK_HOME_NO_FILES;
    }
    if (system.blocks + blocks > systemBlockLimit) {
        bits |= NAND_CHECK_SYSTEM_NO_SPACE;
    }
    if (system.files + files > systemFileLimit) {
        bits |= NAND_CHECK_SYSTEM_NO_FILES;
    }
    *answer = bits;
    return NAND_RESULT_OK;
}

// ---- Directories -----------------------------------------------------------

s32 NANDGetHomeDir(char* path) {
    s32 result = NAND_RESULT_OK;
    if (Begin(HOST_NAND_GET_HOME_DIR, path != nullptr, result)) {
        return result;
    }
    CopyPath(path, HOST_NAND_HOME_DIR);
    return NAND_RESULT_OK;
}

s32 NANDGetCurrentDir(char* path) {
    s32 result = NAND_RESULT_OK;
    if (Intercept(HOST_NAND_GET_CURRENT_DIR, result)) {
        return result;
    }
    // This call does not pass Begin, so it works even when the root cannot be made.
    if (!path) {
        return NAND_RESULT_INVALID;
    }
    CopyPath(path, currentDir);
    return NAND_RESULT_OK;
}

s32 NANDChangeDir(const char* path) {
    s32 result = NAND_RESULT_OK;
    Resolved entry;
    if (BeginOnEntry(HOST_NAND_CHANGE_DIR, true, path, entry, result)) {
        return result;
    }
    if (!entry.isDir) {
        return NAND_RESULT_INVALID;
    }
    // Rebuilt from the resolved names, so the host's spelling is stored. The root has no names and
    // becomes "/".
    currentDir.clear();
    for (const std::string& name : entry.names) {
        currentDir += '/';
        currentDir += name;
    }
    if (currentDir.empty()) {
        currentDir.assign(1, '/');  // not = "/": it trips a false -Wrestrict in optimised builds
    }
    return NAND_RESULT_OK;
}

// ---- Banner ----------------------------------------------------------------

void NANDInitBanner(NANDBanner* banner, u32 flag, const char16_t* title, const char16_t* comment) {
    if (!banner) {
        return;
    }
    // Zeroed first, so characters beyond each line's end read as terminators.
    std::memset(banner, 0, sizeof(*banner));
    banner->signature = NAND_BANNER_SIGNATURE;
    banner->flag = flag;
    const char16_t* lines[2] = {title, comment};
    for (int line = 0; line < 2; ++line) {
        // Each line is copied up to its terminator or NAND_BANNER_COMMENT_MAX characters; a null
        // title or comment leaves its line empty.
        for (int i = 0; lines[line] && i < NAND_BANNER_COMMENT_MAX && lines[line][i] != 0; ++i) {
            banner->comment[line][i] = lines[line][i];
        }
    }
}

// ---- Test and host controls ------------------------------------------------

void HostNANDInjectResult(HostNANDCall call, int nth, s32 result) {
    // An out-of-range kind is ignored; HOST_NAND_ANY is accepted and matches every call.
    if (call < HOST_NAND_OPEN || call > HOST_NAND_ANY) {
        return;
    }
    // An nth of 0 or less means the next call.
    injections.push_back({call, nth > 0 ? nth : 1, result});
}

void HostNANDRunOutOfSpaceAfter(u32 bytes) {
    // Replaces any earlier budget and lasts until HostResetNAND.
    writeLimited = true;
    writeBytesLeft = bytes;
}

void HostNANDCutPower(int nth, u32 bytesKept) {
    // Arming a new cut also switches the power back on and clears a pending torn write.
    powerCutIn = nth > 0 ? nth : 1;
    powerCutBytesKept = bytesKept;
    isPowerOff = false;
    isWriteTorn = false;
}

bool HostNANDIsPowerOff() { return isPowerOff; }

void HostNANDSetSystemLimits(u32 blocks, u32 files) {
    systemBlockLimit = blocks;
    systemFileLimit = files;
}

void HostNANDSetHomeLimits(u32 blocks, u32 files) {
    homeBlockLimit = blocks;
    homeFileLimit = files;
}

int HostNANDGetCallCount(HostNANDCall call) {
    // HOST_NAND_ANY answers the sum over every kind.
    if (call == HOST_NAND_ANY) {
        int total = 0;
        for (int count : callCounts) {
            total += count;
        }
        return total;
    }
    // Other out-of-range kinds count 0.
    return call >= HOST_NAND_OPEN && call < HOST_NAND_CALL_COUNT ? callCounts[call] : 0;
}

int HostNANDGetOpenFileCount() { return static_cast<int>(openFiles.size()); }

void HostResetNAND() {
    // The streams are closed here. nextHandle is kept, so records from before the reset find
    // nothing.
    for (auto& [handle, file] : openFiles) {
        std::fclose(file.stream);
    }
    openFiles.clear();
    metadata.clear();
    injections.clear();
    std::fill(std::begin(callCounts), std::end(callCounts), 0);
    currentDir = HOST_NAND_HOME_DIR;
    systemBlockLimit = HOST_NAND_SYSTEM_BLOCKS;
    systemFileLimit = HOST_NAND_SYSTEM_FILES;
    homeBlockLimit = HOST_NAND_HOME_BLOCKS;
    homeFileLimit = HOST_NAND_HOME_FILES;
    writeLimited = false;
    writeBytesLeft = 0;
    powerCutIn = 0;
    isPowerOff = false;
    powerCutBytesKept = 0;
    isWriteTorn = false;
}
