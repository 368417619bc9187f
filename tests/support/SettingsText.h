#pragma once
// Settings objects read from and written to the settings text format in
// memory, as the casts read them from their files.

#include <string>

#include "Library/Base/AsciiSerializer.h"
#include "Library/Base/Object.h"
#include "Library/File/FileSystem.h"
#include "Library/File/MemFile.h"

// Reads the one block of `text` into the object under `name`; false when a
// section was missing.
inline bool ReadSettings(Object& object, const std::string& text, const char* name) {
    MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(text.size()), 1);
    file->Write(text.data(), static_cast<unsigned int>(text.size()));
    file->Seek(0, 0);
    bool complete;
    {
        AsciiSerializer reader(file, false);
        object.Serialize(&reader, name);
        complete = !reader.MissingItem();
    }
    FileSystem::Close(file);
    return complete;
}

// The object's settings as the writer prints them.
inline std::string WriteSettings(Object& object, const char* name) {
    MemFile* file = MemFile::CreateOwned(16384, 1);
    {
        AsciiSerializer writer(file, true);
        object.Serialize(&writer, name);
    }
    const std::string text(reinterpret_cast<const char*>(file->GetBuffer()), file->Tell());
    FileSystem::Close(file);
    return text;
}

// The keys of the written text in order, one per line ("\"Key\"" lines only).
inline std::string KeysOf(const std::string& text) {
    std::string keys;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const size_t quote = text.find_first_not_of(' ', start);
        if (quote < end && text[quote] == '"') {
            const size_t close = text.find('"', quote + 1);
            keys += text.substr(quote + 1, close - quote - 1) + "\n";
        }
        start = end + 1;
    }
    return keys;
}
