/*
 * Each printf-style report function formats into its own stack buffer and hands the text to the
 * Debug singleton, which prefixes it, counts it, echoes it through OSReport and appends it to the
 * log file when one was named. Two file-wide flags stop re-entry, one around Message and one
 * around the log write.
 */
#include "Library/Debug/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Console/OS.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"

namespace {

// Set while a message is formatted: a message raised meanwhile is dropped.
bool insideDebug = false;
// Set while the log file is written: a warning raised meanwhile is not logged again.
bool writingLog = false;

void FormatInto(char (&buffer)[Debug::MESSAGE_BUFFER_SIZE], const char* format, va_list args) {
    if (!format) {
        // A null format gives an empty text, which is still passed on.
        buffer[0] = '\0';
        return;
    }
    // Text longer than 8191 characters is cut, and the buffer always ends in a terminator.
    std::vsnprintf(buffer, sizeof(buffer), format, args);
}

// Formats a call's arguments into a message buffer of its own and hands the text on.
template <class Receive>
void FormatAndSend(const char* format, va_list args, Receive receive) {
    char buffer[Debug::MESSAGE_BUFFER_SIZE];
    FormatInto(buffer, format, args);
    receive(static_cast<const char*>(buffer));
}

}  // namespace

void Warning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAndSend(format, args, [](const char* text) { Debug::Instance()->Warning(text); });
    va_end(args);
}

void Error(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAndSend(format, args, [](const char* text) { Debug::Instance()->Error(text); });
    va_end(args);
}

void FatalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAndSend(format, args, [](const char* text) {
        // The error is reported and logged before OSFatal shows the text on screen in these
        // colours.
        Debug::Instance()->Error(text);
        const GXColor white = {255, 255, 255, 0};
        const GXColor blue = {0, 0, 255, 0};
        OSFatal(white, blue, text);
    });
    va_end(args);
}

void Message(const char* format, ...) {
    // A Message raised while another is being handled is dropped; the flag is cleared after
    // va_end.
    if (insideDebug) {
        return;
    }
    insideDebug = true;
    va_list args;
    va_start(args, format);
    FormatAndSend(format, args, [](const char* text) { Debug::Instance()->AddMessage(text); });
    va_end(args);
    insideDebug = false;
}

void OnScreenMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatAndSend(format, args, [](const char* text) { Debug::Instance()->AddOnScreenMessage(text); });
    va_end(args);
}

void Debug::WriteLine(const char* prefix, const char* text, int& counter) {
    // Room for the longest formatted text plus a prefix and the line end.
    char line[MESSAGE_BUFFER_SIZE + 32];
    std::snprintf(line, sizeof(line), "%s%s\n", prefix, text ? text : "");
    ++counter;
    // The line goes through %s, so a percent sign in a message is printed as it is.
    OSReport("%s", line);
    WriteLogFile(line);
}

void Debug::Error(const char* text) { WriteLine("***ERROR: ", text, errorCount); }

void Debug::Warning(const char* text) { WriteLine("***WARNING: ", text, warningCount); }

bool Debug::CreateLogFile(const char* name) {
    // The name is kept even when the open fails, so later writes still try to append to it.
    logFilename = name;
    File* file = FileSystem::Instance()->Open(logFilename, "w", FileSystem::OPEN_STANDARD);
    if (!file) {
        return false;
    }
    FileSystem::Close(file);
    return true;
}

void Debug::WriteLogFile(const char* text) {
    // With no file name there is no logging. The flag stops a report raised by the file system
    // during the write from re-entering here.
    if (logFilename.IsEmpty() || !text || writingLog) {
        return;
    }
    writingLog = true;
    File* file = FileSystem::Instance()->Open(logFilename, "a", FileSystem::OPEN_STANDARD);
    if (file) {
        const size_t length = std::strlen(text);
        // Every line from WriteLine already ends in a line end; any other text gets one written
        // before it.
        if (length == 0 || text[length - 1] != '\n') {
            file->Write("\n", 1);
        }
        file->Write(text, static_cast<unsigned int>(length));
        FileSystem::Close(file);
    }
    writingLog = false;
}
