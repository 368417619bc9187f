#pragma once
// The reader record through which the runtime reads files, the default
// reader over the console's disc, and the writer record (files cannot be
// written on the console).

#include <cstdint>

namespace rig {

struct file_reader;
struct file_writer;

typedef void close_file_reader_callback(const char* sourceFile, int32_t sourceLine, file_reader* reader);
// Reads at most byteCount bytes at filePosition; returns the bytes read.
typedef int32_t read_at_most_callback(const char* sourceFile, int32_t sourceLine, file_reader* reader,
                                      int32_t filePosition, int32_t byteCount, void* destination);
typedef file_reader* open_file_reader_callback(const char* sourceFile, int32_t sourceLine, const char* fileName);

// A host may append fields of its own after these four.
struct file_reader {
    const char* SourceFileName;  // who opened it
    int32_t SourceLineNumber;
    close_file_reader_callback* CloseFileReaderCallback;
    read_at_most_callback* ReadAtMostCallback;
};

typedef void close_file_writer_callback(const char* sourceFile, int32_t sourceLine, file_writer* writer);
// mode 0: from the start, 1: from the end, 2: from the current position.
typedef int32_t seek_file_writer_callback(const char* sourceFile, int32_t sourceLine, file_writer* writer,
                                          int32_t offset, int32_t mode);
typedef bool write_file_writer_callback(const char* sourceFile, int32_t sourceLine, file_writer* writer,
                                        int32_t byteCount, const void* bytes);

struct file_writer {
    const char* SourceFileName;
    int32_t SourceLineNumber;
    close_file_writer_callback* CloseFileWriterCallback;
    seek_file_writer_callback* SeekWriterCallback;
    write_file_writer_callback* WriteCallback;
};

void InitializeFileReader(const char* sourceFile, int32_t sourceLine, close_file_reader_callback* close,
                          read_at_most_callback* readAtMost, file_reader& reader);
// The open callback of ReadEntireFile; CreatePlatformFileReader at start.
void SetDefaultFileReaderOpenCallback(open_file_reader_callback* callback);
open_file_reader_callback* GetDefaultFileReaderOpenCallback();

// The console's disc: a reader whose file is opened with DVDOpen and read
// through a 32-aligned 1,024-byte bounce buffer in reads rounded up to 32
// bytes. Null (with a warning naming DVDOpen) when the file cannot be opened.
file_reader* CreatePlatformFileReader(const char* sourceFile, int32_t sourceLine, const char* fileName);
// Always null: files cannot be written.
file_writer* CreatePlatformFileWriter(const char* sourceFile, int32_t sourceLine, const char* fileName);
// Positions a writer relative to its end.
int32_t SeekWriterFromEndStub(const char* sourceFile, int32_t sourceLine, file_writer& writer, int32_t offset);

// The report of a failed console call: "file(line) : operation failed", an
// error when isError is set, otherwise a warning.
void ConsoleLogLastError(bool isError, const char* sourceFile, int32_t sourceLine, const char* operation);

// Back to the console's disc reader.
void ResetFileReaders();

}  // namespace rig

#define RIG_OPEN_FILE_READER(callback, fileName) (callback)(__FILE_NAME__, __LINE__, fileName)
#define RIG_READ_AT_MOST(reader, position, byteCount, destination) \
    (reader).ReadAtMostCallback(__FILE_NAME__, __LINE__, &(reader), position, byteCount, destination)
#define RIG_CLOSE_FILE_READER(reader) (reader)->CloseFileReaderCallback(__FILE_NAME__, __LINE__, reader)
