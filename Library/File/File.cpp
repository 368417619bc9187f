/*
 * Reads lines from any File or in place from a MemFile, and writes formatted text. GetString reads
 * a block, cuts it at the first line end and seeks back to just past it. GetDestructiveMemString
 * terminates the line inside the MemFile's buffer and moves pos past the line end.
 */
#include "Library/File/File.h"

#include <cstdarg>
#include <cstdio>

#include "Library/Debug/Debug.h"
#include "Library/File/MemFile.h"

namespace {

bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n'; }

// A CR LF or LF CR pair is one line end; two equal characters are two.
bool EndsPair(unsigned char first, unsigned char second) { return IsLineEnd(second) && second != first; }

}  // namespace

char* File::GetString(File* file, char* buffer, int maxLength) {
    if (!buffer || maxLength <= 0) {
        return buffer;
    }
    buffer[0] = '\0';
    if (!file) {
        return buffer;
    }
    // Example: at ab CR LF cd with maxLength 10, six bytes are read and the CR at 2 ends the line.
    // The LF after it is its pair, so the file moves to start + 4 and buffer holds ab.
    const unsigned int start = file->Tell();
    const unsigned int got = file->Read(buffer, static_cast<unsigned int>(maxLength - 1));
    for (unsigned int i = 0; i < got; ++i) {
        const unsigned char first = static_cast<unsigned char>(buffer[i]);
        if (!IsLineEnd(first)) {
            continue;
        }
        buffer[i] = '\0';
        unsigned int next = i + 1;
        if (next < got) {
            if (EndsPair(first, static_cast<unsigned char>(buffer[next]))) {
                ++next;
            }
        } else {
            // The partner of the line end may lie just past what was read.
            unsigned char second = 0;
            if (file->Read(&second, 1) == 1 && EndsPair(first, second)) {
                ++next;
            }
        }
        file->Seek(start + next, 0);
        return buffer;
    }
    // With no line end in the block, the whole block is the line and the position stays after it.
    buffer[got] = '\0';
    return buffer;
}

char* File::GetDestructiveMemString(MemFile* file, int maxLength) {
    if (!file || !file->dataBuffer || maxLength <= 0 || file->pos >= file->dataLength) {
        return nullptr;
    }
    const int remain = file->dataLength - file->pos;
    const int take = maxLength < remain ? maxLength : remain;
    // The returned text lies in the MemFile's own buffer, whose line end is overwritten, so it
    // lasts only as long as that buffer.
    unsigned char* line = file->dataBuffer + file->pos;
    int end = take;
    for (int i = 0; i < take; ++i) {
        if (IsLineEnd(line[i])) {
            end = i;
            break;
        }
    }
    if (end == take && take == remain) {
        // The last line has no line end: the terminator goes after the data.
        if (file->spareBytes > 0) {
            line[take] = '\0';
        } else {
            Warning("File::GetDestructiveMemString: no room after the data, last character of the line dropped");
            line[take - 1] = '\0';
        }
        file->pos = file->dataLength;
        return reinterpret_cast<char*>(line);
    }
    // A line end, or the character just past an overlong line, is overwritten.
    const unsigned char first = line[end];
    line[end] = '\0';
    int next = end + 1;
    if (IsLineEnd(first) && next < remain && EndsPair(first, line[next])) {
        ++next;
    }
    file->pos += next;
    return reinterpret_cast<char*>(line);
}

void File::Print(File* file, const char* format, ...) {
    if (!file || !format) {
        return;
    }
    char buffer[PRINT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, PRINT_BUFFER_SIZE - 1, format, args);
    va_end(args);
    // An empty result or a formatting error writes nothing.
    if (length <= 0) {
        return;
    }
    // The size passed was one less than the buffer, so at most PRINT_BUFFER_SIZE - 2 characters
    // were stored. The returned would-be length is capped to that, and no terminator is written.
    const int written = length < PRINT_BUFFER_SIZE - 2 ? length : PRINT_BUFFER_SIZE - 2;
    file->Write(buffer, static_cast<unsigned int>(written));
}
