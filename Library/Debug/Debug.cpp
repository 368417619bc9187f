#include "Library/Debug/Debug.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Console/OS.h"

namespace {

// Set while a message is formatted: a message raised meanwhile is dropped.
bool insideDebug = false;

void FormatInto(char (&buffer)[Debug::MESSAGE_BUFFER_SIZE], const char* format, va_list args) {
    if (!format) {
        buffer[0] = '\0';
        return;
    }
    std::vsnprintf(buffer, sizeof(buffer), format, args);
}

}  // namespace

void Warning(const char* format, ...) {
    char buffer[Debug::MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    FormatInto(buffer, format, args);
    va_end(args);
    Debug::Instance()->Warning(buffer);
}

void Error(const char* format, ...) {
    char buffer[Debug::MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    FormatInto(buffer, format, args);
    va_end(args);
    Debug::Instance()->Error(buffer);
}

void FatalError(const char* format, ...) {
    char buffer[Debug::MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    FormatInto(buffer, format, args);
    va_end(args);
    Debug::Instance()->Error(buffer);
    const GXColor white = {255, 255, 255, 0};
    const GXColor blue = {0, 0, 255, 0};
    OSFatal(white, blue, buffer);
}

void Message(const char* format, ...) {
    if (insideDebug) {
        return;
    }
    insideDebug = true;
    char buffer[Debug::MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    FormatInto(buffer, format, args);
    va_end(args);
    Debug::Instance()->AddMessage(buffer);
    insideDebug = false;
}

void OnScreenMessage(const char* format, ...) {
    char buffer[Debug::MESSAGE_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    FormatInto(buffer, format, args);
    va_end(args);
    Debug::Instance()->AddOnScreenMessage(buffer);
}

void Debug::WriteLine(const char* prefix, const char* text, int& counter) {
    char line[MESSAGE_BUFFER_SIZE + 32];
    std::snprintf(line, sizeof(line), "%s%s\n", prefix, text ? text : "");
    ++counter;
    OSReport("%s", line);
    WriteLogFile(line);
}

void Debug::Error(const char* text) { WriteLine("***ERROR: ", text, errorCount); }

void Debug::Warning(const char* text) { WriteLine("***WARNING: ", text, warningCount); }

bool Debug::CreateLogFile(const char* name) {
    // Log files go through the file system, which is not part of this layer yet.
    logFilename = name;
    return false;
}

void Debug::WriteLogFile(const char* text) {
    if (logFilename.IsEmpty() || !text) {
        return;
    }
}
