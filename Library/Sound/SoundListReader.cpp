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

bool SoundListReader::IsLineEndAt(unsigned int position) {
    const unsigned int saved = file->Tell();
    unsigned char byte = 0;
    file->Seek(position, 0);
    const bool read = file->Read(&byte, 1) == 1;
    file->Seek(saved, 0);
    return read && (byte == '\r' || byte == '\n');
}

bool SoundListReader::ReadPiece(char* buffer, bool& ended) {
    const unsigned int start = file->Tell();
    File::GetString(file, buffer, LINE_BUFFER_SIZE);
    const unsigned int end = file->Tell();
    const unsigned int consumed = end - start;
    if (consumed == 0) {
        return false;
    }
    // A full piece may still have ended its line: with a line end as its
    // last character, or with one right after it (a line of exactly
    // MAX_LINE_LENGTH characters). Fewer characters mean a line end or the
    // end of the file was met; one more is the partner of a line end.
    ended = consumed != static_cast<unsigned int>(MAX_LINE_LENGTH) || file->Eof() || IsLineEndAt(end - 1) ||
            IsLineEndAt(end);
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
            Warning("%s: a line longer than %d characters, the rest of it is skipped", path.CStr(), MAX_LINE_LENGTH);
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
