#pragma once
// Engine tests that read from a disc of their own: a fresh temporary disc per
// case (made the stand-in's disc root after the host reset) and helpers to
// read files out.

#include <string>

#include "HostTest.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "TempDisc.h"

class DiscTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        disc.Use();
    }

    static FileSystem* Files() { return FileSystem::Instance(); }

    // Everything from the current position to the end.
    static std::string ReadAll(File* file) {
        std::string text;
        char piece[4096];
        for (;;) {
            const unsigned int got = file->Read(piece, sizeof(piece));
            if (got == 0) {
                break;
            }
            text.append(piece, got);
        }
        return text;
    }

    // Opens, reads whole and closes; "<null>" when the open fails.
    static std::string OpenAndRead(const char* path, FileSystem::OPENMODE mode = FileSystem::OPEN_STANDARD) {
        File* file = Files()->Open(path, "rb", mode);
        if (!file) {
            return "<null>";
        }
        std::string text = ReadAll(file);
        FileSystem::Close(file);
        return text;
    }

    static bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    TempDisc disc;
};
