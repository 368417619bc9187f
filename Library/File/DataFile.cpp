/*
 * Reads a window of the wrapped file. Every Read seeks the wrapped file to the window start plus
 * the current position and clamps the count to what is left, so the wrapped file's own position is
 * never relied on.
 */
#include "Library/File/DataFile.h"

#include "Console/OS.h"
#include "Library/Debug/Debug.h"

DataFile::DataFile(File* wrapped, unsigned int start, unsigned int length)
    : file(wrapped), offset(start), fileLength(length) {}

DataFile::~DataFile() { OSReport("DataFile closed!!!\n"); }

unsigned int DataFile::Read(void* buffer, unsigned int count) {
    if (!file || currentPos >= fileLength) {
        return 0;
    }
    const unsigned int available = fileLength - currentPos;
    const unsigned int wanted = count < available ? count : available;
    file->Seek(offset + currentPos, 0);
    const unsigned int got = file->Read(buffer, wanted);
    currentPos += got;
    return got;
}

void DataFile::Seek(unsigned int position, int origin) {
    switch (origin) {
        case 0: currentPos = position; break;
        case 1: currentPos += position; break;
        // Positions are not clamped; a position past the window makes Read return 0.
        case 2: currentPos = fileLength + position; break;
        default: Message("DataFile::seek unknown mode(%d)\n", origin); return;
    }
}
