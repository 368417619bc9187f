#pragma once
// Diagnostics of the sound library and its file streams.
//
// A panic is a broken contract of the caller (a misaligned buffer, a stream
// that is not open, an unsupported call). On the console the program stops
// with the text on screen; the stand-in records it as the run's fatal ending
// (HostGetFatalText, the frame loop ends on it) and returns, and the caller
// returns its failure value, so tests observe it instead of dying.

namespace db {

void Panic(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// A problem the library reports on the debug output before it goes on.
void Warning(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

}  // namespace db
