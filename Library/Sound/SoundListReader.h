#pragma once
// Reads the sound lists and the music list: plain text lines ended by CR, LF
// or a CR-LF / LF-CR pair. A line counts when it is at least 3 characters long,
// does not begin with "#" and holds four double quotes; its name is the text
// between the first two, and the text between the other two must be there but
// is not used. There is no escape for a quote inside a name.
//
// A line holds at most 198 characters. The rest of a longer line is skipped
// with a warning, so that it is never read as a line of its own; the first
// 198 characters count as the line.

#include "Library/Base/String.h"

class File;

class SoundListReader {
public:
    // The longest line, and the buffer that holds it with its terminator.
    static constexpr int MAX_LINE_LENGTH = 198;
    static constexpr int LINE_BUFFER_SIZE = MAX_LINE_LENGTH + 1;

    // Reads from the file's current position; `path` names it in warnings.
    SoundListReader(File* file, const char* path);

    // The name of the next counted line; false at the end of the file.
    bool Next(String& name);

    // The name of a counted line, or false.
    static bool ParseLine(const char* line, String& name);

private:
    // One read of at most MAX_LINE_LENGTH characters; `ended` tells whether
    // the line ended with it. False when nothing more could be read.
    bool ReadPiece(char* buffer, bool& ended);
    // The byte at that position of the file is CR or LF.
    bool IsLineEndAt(unsigned int position);

    File* file;
    String path;
};
