#include "Console/DB.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Console/Host/Host.h"
#include "Console/OS.h"

namespace {

constexpr size_t TEXT_SIZE = 1024;

// The file's own name: the log must not depend on where the sources lie.
const char* BaseName(const char* file) {
    if (!file) {
        return "?";
    }
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

// The text without the line end that most messages carry.
void FormatText(char* text, const char* format, va_list args) {
    std::vsnprintf(text, TEXT_SIZE, format, args);
    const size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') {
        text[length - 1] = '\0';
    }
}

}  // namespace

namespace db {

void Panic(const char* file, int line, const char* format, ...) {
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    FormatText(text, format, args);
    va_end(args);
    OSReport("Panic (%s:%d): %s\n", BaseName(file), line, text);
    HostRecordFatal(text);
}

void Warning(const char* file, int line, const char* format, ...) {
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    FormatText(text, format, args);
    va_end(args);
    OSReport("Warning (%s:%d): %s\n", BaseName(file), line, text);
}

}  // namespace db
