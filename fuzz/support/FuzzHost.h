#pragma once
// The console stand-in around one fuzz input, as a test case has it: a fresh
// host whose disc and internal memory are folders of this process, the debug
// output captured instead of printed, and every singleton released after the
// input so that no input sees another's managers.

#include <cstddef>
#include <cstdint>
#include <string>

class MemFile;

class FuzzHost {
public:
    // Starts an input: the host reset, the disc and internal memory made ours.
    FuzzHost();
    // Releases every singleton and resets the host.
    ~FuzzHost();
    FuzzHost(const FuzzHost&) = delete;
    FuzzHost& operator=(const FuzzHost&) = delete;

    // Writes a file at a path relative to the disc root.
    void WriteDisc(const std::string& path, const uint8_t* data, size_t size) const;
    // Writes a file in the title's home directory of the internal memory.
    void WriteNand(const std::string& name, const uint8_t* data, size_t size) const;
    // A memory file holding the input, read from its start (closed through
    // the file system by the caller).
    static MemFile* MemoryFile(const uint8_t* data, size_t size);
};
