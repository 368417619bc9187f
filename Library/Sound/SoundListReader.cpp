#include "Library/Sound/SoundListReader.h"

#include <cstring>

#include "Library/Debug/Debug.h"
#include "Library/File/File.h"

SoundListReader::SoundListReader(File* source, const char* name) : file(source), path(name) {}

bool SoundListReader::ParseLine(const char* line, String& name) {
    if (std::strlen(line) < 3 || line[0] == '#') {
        return false;
    }
    const char* quotes[4];
    const char* from = line;
    for (const char*& quote : quotes) {
        quote = std::strchr(from, '"');
        if (!quote) {
            return false;
        }
        from = quote + 1;
    }
    name.Assign(quotes[0] + 1, quotes[1]);
    return true;
}

bool SoundListReader::LastByteEndsLine() {
    const unsigned int position = file->Tell();
    unsigned char last = 0;
    file->Seek(position - 1, 0);
    const bool read = file->Read(&last, 1) == 1;
    file->Seek(position, 0);
    return read && (last == '\r' || last == '\n');
}

bool SoundListReader::ReadPiece(char* buffer, bool& ended) {
    const unsigned int start = file->Tell();
    File::GetString(file, buffer, LINE_BUFFER_SIZE);
    const unsigned int consumed = file->Tell() - start;
    if (consumed == 0) {
        return false;
    }
    // Fewer characters mean a line end or the end of the file was met; one
    // more is the partner of a line end read past the piece.
    ended = consumed != static_cast<unsigned int>(MAX_LINE_LENGTH) || file->Eof() || LastByteEndsLine();
    return true;
}

bool SoundListReader::Next(String& name) {
    char line[LINE_BUFFER_SIZE];
    while (file && !file->Eof()) {
        bool ended = true;
        if (!ReadPiece(line, ended)) {
            return false;
        }
        if (!ended) {
            Warning("%s: a line longer than %d characters, the rest of it is skipped\n", path.CStr(), MAX_LINE_LENGTH);
            char rest[LINE_BUFFER_SIZE];
            while (!ended && ReadPiece(rest, ended)) {
            }
        }
        if (ParseLine(line, name)) {
            return true;
        }
    }
    return false;
}
