#pragma once
// Cheap small reads over a large file: reads go through one aligned buffer
// that is refilled with whole aligned transfers.

#include "Library/File/File.h"

class BufferedFile : public File {
public:
    BufferedFile(File* file, unsigned int bufferSize, unsigned int alignment);
    // Frees only the buffer; the wrapped file stays open.
    ~BufferedFile() override;
    BufferedFile(const BufferedFile&) = delete;
    BufferedFile& operator=(const BufferedFile&) = delete;

    bool Open(const char* path, const char* mode) override;
    // Closes and deletes the wrapped file.
    bool Close() override;
    bool IsValid() override;
    unsigned int Read(void* buffer, unsigned int count) override;
    // Passes the bytes to the wrapped file and returns 0.
    unsigned int Write(const void* buffer, unsigned int count) override;
    bool Eof() override { return currentPos >= fileLength; }
    unsigned int Tell() override { return currentPos; }
    // Origin 2 is fileLength + offset. A position inside the buffered range
    // keeps the buffer; any other empties it.
    void Seek(unsigned int offset, int origin) override;
    unsigned int Length() override { return fileLength; }
    unsigned int GetAlignment() const override { return 1; }

    // Hands out up to `wanted` bytes from the buffer, refilling it when it is
    // used up; `length` is 0 at the end of the file.
    void GetData(unsigned int wanted, unsigned char*& data, unsigned int& length);

    File* GetFile() const { return file; }

private:
    void FillBuffer();

    File* file;  // the file read through the buffer
    unsigned int fileLength;
    unsigned int currentPos = 0;
    unsigned int bufferSize;
    unsigned int alignment;
    unsigned char* bufferMemory = nullptr;  // the allocation
    unsigned char* buffer = nullptr;        // bufferMemory rounded up to the alignment
    int bufferDataIndex = 0;                // next unread byte in the buffer
    int bufferDataLength = 0;               // valid bytes in the buffer
    unsigned int bufferFileStartPosition = 0;
};
