/*
 * Keeps one process-wide log state: the host's callback, the message counts by type and by origin,
 * the per-origin disable flags and one formatting buffer. _Log counts each message first and drops
 * it if it is ignored, its origin is disabled or no callback is installed. Otherwise it writes the
 * "file(line): " prefix and then the formatted text into the buffer, and passes the callback a
 * pointer to the text after the prefix. The setters and getters work on the same state, and
 * ResetLog sets all of it back to zero.
 */
#include "ModelRuntime/Log.h"

#include <cstdarg>
#include <cstdio>

namespace rig {

namespace {

struct log_state {
    log_callback Callback;
    int32_t TypeCounts[OnePastLastMessageType];
    int32_t OriginCounts[OnePastLastMessageOrigin];
    bool OriginDisabled[OnePastLastMessageOrigin];
    // Every call shares this buffer, so the message a callback receives points into it and the
    // next _Log overwrites it.
    char Buffer[LOG_BUFFER_SIZE];
};

log_state State = {};

const char* const TYPE_NAMES[OnePastLastMessageType] = {"Ignored", "Note", "Warning", "Error"};

const char* const ORIGIN_NAMES[OnePastLastMessageOrigin] = {
    "NotImplemented", "Application", "HostSubsystemA", "HostSubsystemB", "HostSubsystemC", "ANSISubsystem",
    "ConsoleSubsystemA", "ConsoleSubsystemB", "ConsoleSubsystemC", "ConsoleSubsystemD", "ConsoleSubsystemE",
    "ConsoleSubsystemF", "ArtToolSubsystemA", "ArtToolSubsystemB", "ArtToolSubsystemC", "ArtToolSubsystemD",
    "FileWriting", "FileReading", "Exporter", "Compressor", "String", "StringTable", "VertexLayout", "Mesh",
    "Property", "Skeleton", "Animation", "SetupGraph", "Texture", "BSpline", "Hash", "Linker", "Instantiator",
    "DataType", "NameMap", "Material", "Model", "StackAllocator", "FixedAllocator", "Scene", "TrackMask",
    "LocalPose", "WorldPose", "NameLibrary", "Control", "MeshBinding", "Math", "Version", "Memory", "Deformer",
    "Voxel", "Bitmap", "IK", "Curve", "TrackGroup", "ThreadSafety", "Quantize", "BlendDag"};

bool ValidType(log_message_type type) { return type >= 0 && type < OnePastLastMessageType; }
bool ValidOrigin(log_message_origin origin) { return origin >= 0 && origin < OnePastLastMessageOrigin; }

}  // namespace

void SetLogCallback(const log_callback& callback) { State.Callback = callback; }

log_callback GetLogCallback() { return State.Callback; }

bool Logging() { return State.Callback.Function != nullptr; }

void _Log(log_message_type type, log_message_origin origin, const char* sourceFile, int32_t sourceLine,
          const char* format, ...) {
    // Counting comes before the early return, so ignored and disabled messages are still counted.
    // For example, a note from a disabled Mesh origin adds one to TypeCounts[1] and one to the
    // Mesh count, but never reaches the callback.
    if (ValidType(type)) {
        ++State.TypeCounts[type];
    }
    if (ValidOrigin(origin)) {
        ++State.OriginCounts[origin];
    }
    if (type == IgnoredLogMessage || (ValidOrigin(origin) && State.OriginDisabled[origin]) || !Logging()) {
        return;
    }
    // snprintf cuts each part to the space left, terminator included.
    int prefix = std::snprintf(State.Buffer, sizeof(State.Buffer), "%s(%d): ", sourceFile ? sourceFile : "",
                               static_cast<int>(sourceLine));
    // snprintf returns the length it would have written. A negative result is an encoding failure,
    // and the text then starts at the head of the buffer. A result larger than fits is clamped: a
    // 5000-character file name gives 4095, so the text starts on the terminator with one byte of
    // room and the message is empty.
    if (prefix < 0) {
        prefix = 0;
    } else if (prefix > LOG_BUFFER_SIZE - 1) {
        prefix = LOG_BUFFER_SIZE - 1;
    }
    char* message = State.Buffer + prefix;
    // Keeps the message an empty string when format is null.
    message[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, static_cast<size_t>(LOG_BUFFER_SIZE - prefix), format, args);
        va_end(args);
    }
    State.Callback.Function(type, origin, sourceFile, sourceLine, message, State.Callback.UserData);
}

const char* GetLogMessageTypeString(log_message_type type) {
    return ValidType(type) ? TYPE_NAMES[type] : "UnknownMessageType";
}

const char* GetLogMessageOriginString(log_message_origin origin) {
    return ValidOrigin(origin) ? ORIGIN_NAMES[origin] : "UnknownMessageOrigin";
}

int32_t GetLogMessageTypeCount(log_message_type type) { return ValidType(type) ? State.TypeCounts[type] : 0; }

int32_t GetLogMessageOriginCount(log_message_origin origin) {
    return ValidOrigin(origin) ? State.OriginCounts[origin] : 0;
}

void SetLogMessageOriginDisabled(log_message_origin origin, bool disabled) {
    if (ValidOrigin(origin)) {
        State.OriginDisabled[origin] = disabled;
    }
}

void ResetLog() { State = log_state{}; }

}  // namespace rig
