#pragma once
// A window onto part of another file. Nothing in the system creates one.

#include "Library/File/File.h"

class DataFile : public File {
public:
    DataFile(File* file, unsigned int offset, unsigned int length);
    // Leaves the wrapped file alone.
    ~DataFile() override;

    bool Open(const char* /*path*/, const char* /*mode*/) override { return true; }
    bool Close() override { return true; }
    bool IsValid() override { return true; }
    unsigned int Read(void* buffer, unsigned int count) override;
    unsigned int Write(const void* /*buffer*/, unsigned int /*count*/) override { return 0; }
    bool Eof() override { return currentPos >= fileLength; }
    unsigned int Tell() override { return currentPos; }
    void Seek(unsigned int offset, int origin) override;
    unsigned int Length() override { return fileLength; }

private:
    File* file;
    unsigned int offset;      // where the window starts in the file
    unsigned int fileLength;  // window length
    unsigned int currentPos = 0;
};
