#pragma once
// The one interface through which every file is read or written, whatever it
// lies on: the disc, memory, a read buffer, a window onto another file or the
// console's internal memory.

class MemFile;

class File {
public:
    virtual ~File() = default;

    // Opens by path; the modes in use are "rb", "r", "rt", "wb", "w", "a" and "rw".
    virtual bool Open(const char* path, const char* mode) = 0;
    // Releases the underlying resource.
    virtual bool Close() = 0;
    // The file is open and usable.
    virtual bool IsValid() = 0;
    // Returns the number of bytes read.
    virtual unsigned int Read(void* buffer, unsigned int count) = 0;
    // Returns the number of bytes written.
    virtual unsigned int Write(const void* buffer, unsigned int count) = 0;
    // The position is at or past the length.
    virtual bool Eof() = 0;
    virtual unsigned int Tell() = 0;
    // Origin 0 from the start, 1 from the current position, 2 from the end;
    // each class says how it applies the offset at the end.
    virtual void Seek(unsigned int offset, int origin) = 0;
    virtual unsigned int Length() = 0;
    // Granularity that buffers, offsets and lengths need for the fastest reads.
    virtual unsigned int GetAlignment() const { return 1; }

    // Reads one text line into the buffer and terminates it; a line ends at CR,
    // LF, CR LF or LF CR. `maxLength` is the buffer's size: at most
    // maxLength - 1 characters are stored. Returns the buffer.
    static char* GetString(File* file, char* buffer, int maxLength);
    // The same on a memory file's own block: the line is terminated in place
    // and a pointer into the block is returned (null at the end of the data).
    static char* GetDestructiveMemString(MemFile* file, int maxLength);
    // Formats printf-style (at most PRINT_BUFFER_SIZE - 2 characters; longer
    // text is cut) and writes the characters to the file.
    static void Print(File* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

    static constexpr int PRINT_BUFFER_SIZE = 8192;
};

// Reads that run while the game goes on. Only the disc file implements it;
// the preloader and the package layer find it with a dynamic cast.
class IAsyncFile {
public:
    virtual ~IAsyncFile() = default;
    // Starts a read of `length` bytes at the file offset into the buffer.
    virtual bool BeginRead(void* buffer, unsigned int offset, unsigned int length) = 0;
    // Waits for the drive to be idle, accounts the bytes and returns their count.
    virtual int EndRead() = 0;
    virtual bool IsFinished() = 0;
    virtual bool IsBusy() = 0;
};
