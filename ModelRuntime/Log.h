#pragma once
// The runtime's one log entry point: every message is counted by type and
// origin, formatted behind a "file(line): " prefix and handed to the callback
// that the host installs. Nothing is printed while no callback is installed.

#include <cinttypes>
#include <cstdint>

namespace rig {

enum log_message_type : int32_t {
    IgnoredLogMessage = 0,
    NoteLogMessage = 1,
    WarningLogMessage = 2,
    ErrorLogMessage = 3,
    OnePastLastMessageType
};

// Indices 2-4 and 6-15 name host and tool subsystems the runtime never runs on.
enum log_message_origin : int32_t {
    NotImplementedLogMessage = 0,
    ApplicationLogMessage,
    HostSubsystemALogMessage,
    HostSubsystemBLogMessage,
    HostSubsystemCLogMessage,
    ANSISubsystemLogMessage,
    ConsoleSubsystemALogMessage,
    ConsoleSubsystemBLogMessage,
    ConsoleSubsystemCLogMessage,
    ConsoleSubsystemDLogMessage,
    ConsoleSubsystemELogMessage,
    ConsoleSubsystemFLogMessage,
    ArtToolSubsystemALogMessage,
    ArtToolSubsystemBLogMessage,
    ArtToolSubsystemCLogMessage,
    ArtToolSubsystemDLogMessage,
    FileWritingLogMessage,
    FileReadingLogMessage,
    ExporterLogMessage,
    CompressorLogMessage,
    StringLogMessage,
    StringTableLogMessage,
    VertexLayoutLogMessage,
    MeshLogMessage,
    PropertyLogMessage,
    SkeletonLogMessage,
    AnimationLogMessage,
    SetupGraphLogMessage,
    TextureLogMessage,
    BSplineLogMessage,
    HashLogMessage,
    LinkerLogMessage,
    InstantiatorLogMessage,
    DataTypeLogMessage,
    NameMapLogMessage,
    MaterialLogMessage,
    ModelLogMessage,
    StackAllocatorLogMessage,
    FixedAllocatorLogMessage,
    SceneLogMessage,
    TrackMaskLogMessage,
    LocalPoseLogMessage,
    WorldPoseLogMessage,
    NameLibraryLogMessage,
    ControlLogMessage,
    MeshBindingLogMessage,
    MathLogMessage,
    VersionLogMessage,
    MemoryLogMessage,
    DeformerLogMessage,
    VoxelLogMessage,
    BitmapLogMessage,
    IKLogMessage,
    CurveLogMessage,
    TrackGroupLogMessage,
    ThreadSafetyLogMessage,
    QuantizeLogMessage,
    BlendDagLogMessage,
    OnePastLastMessageOrigin
};
static_assert(OnePastLastMessageOrigin == 58);

typedef void log_function(log_message_type type, log_message_origin origin, const char* sourceFile,
                          int32_t sourceLine, const char* message, void* userData);

struct log_callback {
    log_function* Function = nullptr;
    void* UserData = nullptr;
};

// The size of the one message buffer, prefix included.
constexpr int32_t LOG_BUFFER_SIZE = 4096;

void SetLogCallback(const log_callback& callback);
log_callback GetLogCallback();
// True while a callback is installed (the console has no log file).
bool Logging();

void _Log(log_message_type type, log_message_origin origin, const char* sourceFile, int32_t sourceLine,
          const char* format, ...) __attribute__((format(printf, 5, 6)));

const char* GetLogMessageTypeString(log_message_type type);
const char* GetLogMessageOriginString(log_message_origin origin);

// Messages counted so far (0 for a value out of range).
int32_t GetLogMessageTypeCount(log_message_type type);
int32_t GetLogMessageOriginCount(log_message_origin origin);
// A disabled origin is still counted but never reaches the callback.
void SetLogMessageOriginDisabled(log_message_origin origin, bool disabled);

// Clears the callback, the counts and the disabled flags.
void ResetLog();

}  // namespace rig

// The source tag of every message and allocation: the file's name and line.
#define RIG_LOG(type, origin, ...) ::rig::_Log(type, origin, __FILE_NAME__, __LINE__, __VA_ARGS__)
#define RIG_NOTE(origin, ...) RIG_LOG(::rig::NoteLogMessage, origin, __VA_ARGS__)
#define RIG_WARNING(origin, ...) RIG_LOG(::rig::WarningLogMessage, origin, __VA_ARGS__)
#define RIG_ERROR(origin, ...) RIG_LOG(::rig::ErrorLogMessage, origin, __VA_ARGS__)
