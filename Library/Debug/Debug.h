#pragma once
// Problems are reported through five printf-style functions. Warnings and
// errors are written to the debug output with a prefix and counted; a fatal
// error also stops the console with the text on screen; messages are dropped.

#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

void Warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Message(const char* format, ...) __attribute__((format(printf, 1, 2)));
void OnScreenMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

class Debug : public Singleton<Debug> {
public:
    // Each free function formats into this many characters; longer text is cut.
    static constexpr int MESSAGE_BUFFER_SIZE = 8192;

    // The text is written as it is, never used as a format.
    void Error(const char* text);
    void Warning(const char* text);

    bool CreateLogFile(const char* name);
    void WriteLogFile(const char* text);

    // Facilities that have no output on this platform.
    void Init() {}
    void ClearMessages() {}
    void AddMessage(const char*) { ++messageCount; }
    void UpdateWatches() {}
    void ClearWatches() {}
    template <class T>
    void AddWatch(const char*, T*, char*) {}
    void ClearOnScreenMessage() {}
    void AddOnScreenMessage(const char*) {}
    const char* GetOnScreenMessage() const { return ""; }

    int errorCount = 0;
    int warningCount = 0;
    String logFilename;
    // Messages handed over (and dropped); lets tests see that one was raised.
    int messageCount = 0;

private:
    void WriteLine(const char* prefix, const char* text, int& counter);
};
