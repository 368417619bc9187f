#pragma once
// The sound library, as a stand-in: the audio hardware's start and stop, the
// sound system, the mixer's output mode, the sound heap, the sound archive
// with its file reader, the archive player with its sound handles, and the
// remotes' speakers. Nothing is heard: sounds are started, timed on the
// console's clock, held, paused and stopped, and every volume, pitch, pan,
// output line and priority is kept for tests (Console/Host/SNDHost.h).
//
// The library's work runs on the game thread, inside the players' updates:
// no sound or disc-task thread is started, so a run stays deterministic. A
// stream reads its data through the archive's streams as it plays.
//
// The sound archive format is ours. Every field is big-endian; every block
// and every window that is read from disc starts at a multiple of 32.
//
//   header, 64 bytes:
//     0  "ZSAR"
//     4  u16 version (1)            6  u16 header size (64)
//     8  u32 file size
//    12  u32 info block offset     16  u32 info block size
//    20  u32 label block offset    24  u32 label block size
//    28  u32 data block offset     32  u32 data block size
//    36  zero up to byte 64
//   info block:
//     u32 sound count S, u32 group count G, u32 member count M, u32 stream
//     buffer bytes the player needs; then S sound records of 32 bytes:
//       0 u32 label index   4 u8 kind (0 wave, 1 stream)   5 u8 loop
//       6 u16 zero          8 u32 length in milliseconds
//      12 u32 data offset  16 u32 data size
//      20 u32 external file label index (0xFFFFFFFF: the data lies in the
//         archive's data block; otherwise the offset and size are a window
//         of that file, named relative to the archive's folder)
//      24 u32 bytes per second (a stream is read at this rate)  28 u32 zero
//     then G group records of 20 bytes: u32 label index, u32 data offset,
//     u32 data size (a window of the data block), u32 first member, u32
//     member count; then M u32 member sound indices.
//   label block:
//     u32 count N, N u32 offsets from the block's start, then zero-terminated
//     labels (sound labels, group labels, external file names).
//   data block:
//     wave data, group by group (a group's window holds its waves), and the
//     streams stored inside the archive. Data offsets count from the data
//     block's start.
//
// A sound's id is its record index; labels are compared case-sensitively.
// The info and label blocks are sizes of 32, at most 1 MiB each, and the
// stream buffer at most 1 MiB: the program allocates what the header asks.

#include "Console/Types.h"

namespace ut {
class FileStream;
}

// The audio hardware: the digital audio interface and the mixer. Nothing is
// heard; the stand-in keeps whether they run.
void AIInit(void* stack);
void AXInit();
void AXQuit();

namespace snd {

enum OutputMode {
    OUTPUT_MODE_STEREO = 0,
    OUTPUT_MODE_SURROUND = 1,
    OUTPUT_MODE_DPL2 = 2,  // the matrix-encoded surround that the console's surround setting asks for
    OUTPUT_MODE_MONO = 3,
};

// Output lines a sound goes to: the television, or a remote's speaker.
enum OutputLine {
    OUTPUT_LINE_MAIN = 1,
    OUTPUT_LINE_REMOTE_0 = 2,  // remote n's speaker is OUTPUT_LINE_REMOTE_0 << n
};

// The mixer's output mode. AXInit sets it to the start value the host chose.
class AxManager {
public:
    static OutputMode GetOutputMode();
    static void SetOutputMode(OutputMode mode);
};

class SoundSystem {
public:
    // Records the threads' priorities; the work runs in the players' updates.
    static void InitSoundSystem(s32 soundThreadPriority, s32 dvdThreadPriority);
    static void ShutdownSoundSystem();
    static bool IsInitializedSoundSystem();
};

// Memory for loaded groups over the caller's buffer, as a stack of levels:
// each SaveState puts a level on top; LoadState(level) frees everything
// allocated after that level was saved (their owners hear of it newest
// first) and drops the levels above it. Blocks are 32-byte aligned.
class SoundHeap {
public:
    typedef void (*DisposeCallback)(void* address, u32 size, void* userData);

    static constexpr int MAX_BLOCKS = 256;
    static constexpr int MAX_LEVELS = 256;

    SoundHeap();
    ~SoundHeap();
    SoundHeap(const SoundHeap&) = delete;
    SoundHeap& operator=(const SoundHeap&) = delete;

    // False for a null buffer or one too small for a single block.
    bool Create(void* buffer, u32 size);
    // Frees every block (their owners hear of it) and forgets the buffer.
    void Destroy();
    bool IsValid() const { return base != nullptr; }

    // Null when the heap is not created, the size does not fit or the block
    // table is full. The size is rounded up to 32 bytes.
    void* Alloc(u32 size, DisposeCallback callback, void* userData);
    // The new level (1 for the first), or -1 when no more levels fit.
    int SaveState();
    // Levels above the current one are ignored.
    void LoadState(int level);
    int GetCurrentLevel() const;
    u32 GetUsedSize() const { return used; }
    u32 GetFreeSize() const { return capacity - used; }

private:
    friend class SoundArchivePlayer;
    struct Records;

    // Frees the newest block without calling its owner (a load that failed).
    void FreeNewest();
    // Blocks of an owner that is going away no longer call it back.
    void ForgetOwner(void* userData);
    void FreeBlocksFrom(u32 count);

    u8* base = nullptr;
    u32 capacity = 0;
    u32 used = 0;
    Records* records = nullptr;  // host memory
};

namespace detail {

// What a sound record holds, read from the info block.
struct SoundInfo {
    u32 labelIndex;
    u8 kind;  // SoundArchive::SOUND_KIND_*
    bool loop;
    u32 lengthMs;
    u32 dataOffset;
    u32 dataSize;
    u32 externalFileLabel;  // SoundArchive::INVALID_ID: inside the archive
    u32 bytesPerSecond;
};

struct GroupInfo {
    u32 labelIndex;
    u32 dataOffset;
    u32 dataSize;
    u32 firstMember;
    u32 memberCount;
};

// Reads an archive's header, info block and label block from the caller's
// bytes (it keeps pointers to them, never copies). Every count, offset, size,
// index and terminator is checked against the bytes present before any is
// used; a block that fails is refused with a warning naming the fault, and
// the reader is available only once the header, the info and the labels have
// all been accepted and agree with one another.
class SoundArchiveFileReader {
public:
    static constexpr u32 HEADER_SIZE = 64;
    static constexpr u16 VERSION = 1;
    static constexpr u32 INFO_HEADER_SIZE = 16;
    static constexpr u32 SOUND_RECORD_SIZE = 32;
    static constexpr u32 GROUP_RECORD_SIZE = 20;
    static constexpr u32 MAX_BLOCK_SIZE = 1024 * 1024;
    static constexpr u32 MAX_STREAM_BUFFER_SIZE = 1024 * 1024;

    // The 64-byte header; false (refused) for fewer bytes or a bad header.
    bool Init(const void* header, u32 size);
    bool SetInfoChunk(const void* data, u32 size);
    bool SetStringChunk(const void* data, u32 size);
    bool IsAvailable() const { return infoData && labelData; }

    u32 GetFileSize() const { return fileSize; }
    u32 GetInfoChunkOffset() const { return infoOffset; }
    u32 GetInfoChunkSize() const { return infoSize; }
    u32 GetLabelStringChunkOffset() const { return labelOffset; }
    u32 GetLabelStringChunkSize() const { return labelSize; }
    u32 GetDataChunkOffset() const { return dataOffset; }
    u32 GetDataChunkSize() const { return dataSize; }

    // The queries below need an available reader and an index in range.
    u32 GetSoundCount() const { return soundCount; }
    u32 GetGroupCount() const { return groupCount; }
    u32 GetStreamBufferSize() const { return streamBufferSize; }
    SoundInfo GetSoundInfo(u32 soundId) const;
    GroupInfo GetGroupInfo(u32 groupId) const;
    u32 GetGroupMember(u32 memberIndex) const;
    const char* GetLabel(u32 labelIndex) const;
    // 0xFFFFFFFF when no sound (group) has the label.
    u32 FindSound(const char* label) const;
    u32 FindGroup(const char* label) const;

private:
    bool CheckLabelIndices() const;

    bool headerRead = false;
    u32 fileSize = 0;
    u32 infoOffset = 0;
    u32 infoSize = 0;
    u32 labelOffset = 0;
    u32 labelSize = 0;
    u32 dataOffset = 0;
    u32 dataSize = 0;
    const u8* infoData = nullptr;  // set once the block is accepted
    u32 soundCount = 0;
    u32 groupCount = 0;
    u32 memberCount = 0;
    u32 streamBufferSize = 0;
    const u8* labelData = nullptr;
    u32 labelCount = 0;
};

}  // namespace detail

// The archive the player plays from. The program derives its disc archive
// from it and supplies the streams that read the archive's windows and its
// external files.
class SoundArchive {
public:
    static constexpr u32 INVALID_ID = 0xFFFFFFFF;
    static constexpr int FILE_PATH_MAX = 256;
    enum {
        SOUND_KIND_WAVE = 0,
        SOUND_KIND_STREAM = 1,
    };

    SoundArchive();
    virtual ~SoundArchive();
    SoundArchive(const SoundArchive&) = delete;
    SoundArchive& operator=(const SoundArchive&) = delete;

    // The reader over the archive's header; the info and labels follow.
    void Setup(detail::SoundArchiveFileReader* fileReader);
    void Shutdown();
    // A reader is set up and has accepted its info and labels.
    bool IsAvailable() const;

    u32 ConvertLabelStringToSoundId(const char* label) const;
    u32 ConvertLabelStringToGroupId(const char* label) const;
    // The label of a sound (a group), or null.
    const char* GetSoundLabelString(u32 soundId) const;
    const char* GetGroupLabelString(u32 groupId) const;
    u32 GetSoundCount() const;
    u32 GetGroupCount() const;
    // False for an unknown id.
    bool ReadSoundInfo(u32 soundId, detail::SoundInfo* info) const;
    bool ReadGroupInfo(u32 groupId, detail::GroupInfo* info) const;
    bool IsGroupMember(u32 groupId, u32 soundId) const;
    u32 GetStreamBufferSize() const;

    // The folder that external stream files are named relative to; at most
    // FILE_PATH_MAX - 1 characters are kept.
    void SetExternalFileRoot(const char* root);
    const char* GetExternalFileRoot() const { return mExtFileRoot; }

    virtual const void* detail_GetFileAddress(u32 fileId) const = 0;
    virtual const void* detail_GetWaveDataFileAddress(u32 fileId) const = 0;
    // Bytes of buffer that OpenStream and OpenExtStream need for one stream.
    virtual int detail_GetRequiredStreamBufferSize() const = 0;
    // A stream built in `buffer` on the archive file's window [begin, begin +
    // length), or null.
    virtual ut::FileStream* OpenStream(void* buffer, int size, u32 begin, u32 length) const = 0;
    // A stream built in `buffer` on a window of another disc file, or null.
    virtual ut::FileStream* OpenExtStream(void* buffer, int size, const char* extFilePath, u32 begin,
                                          u32 length) const = 0;

    // The stream of a sound's data (in the archive or its external file), or
    // of a group's window; null when the id is unknown or opening fails.
    ut::FileStream* detail_OpenSoundStream(u32 soundId, void* buffer, int size) const;
    ut::FileStream* detail_OpenGroupStream(u32 groupId, void* buffer, int size) const;

private:
    detail::SoundArchiveFileReader* mFileReader = nullptr;
    char mExtFileRoot[FILE_PATH_MAX];
};

class BasicSound;
class SoundHandle;
class StrmSoundHandle;

// Start info is not offered: the program starts every sound without one.
struct StartInfo;

class SoundStartable {
public:
    enum StartResult {
        START_SUCCESS = 0,
        START_ERR_NOT_AVAILABLE = 1,     // the player is not set up
        START_ERR_INVALID_SOUNDID = 2,   // no such sound in the archive
        START_ERR_NOT_DATA_LOADED = 3,   // a wave whose groups are not loaded
        START_ERR_LOW_PRIORITY = 4,      // every sound (or stream) of the player is in use
        START_ERR_CANNOT_OPEN_FILE = 5,  // the stream's data could not be opened
    };

    virtual ~SoundStartable() = default;
    // Starts the sound into the handle (a sound it held before goes on
    // without it).
    virtual StartResult detail_StartSound(SoundHandle* handle, u32 soundId, const StartInfo* startInfo) = 0;
    // Keeps the handle's sound when it is this one; starts it otherwise.
    virtual StartResult detail_HoldSound(SoundHandle* handle, u32 soundId, const StartInfo* startInfo) = 0;
};

// Plays the sounds of one archive. Each sound is timed on the console clock
// and advances by the time since the previous update, so two updates in one
// frame do not double it; a one-shot ends after its length and leaves its
// handle, a looping sound plays until stopped. A stream reads its data
// through the archive's stream into the player's stream buffer as it plays
// (elapsed time times its byte rate, in 32-byte blocks), seeks back to its
// start when it loops, and reads nothing while paused.
class SoundArchivePlayer : public SoundStartable {
public:
    static constexpr int MAX_SOUNDS = 32;
    static constexpr int MAX_STREAM_SOUNDS = 4;

    SoundArchivePlayer();
    ~SoundArchivePlayer() override;

    // Work memory: one stream object for each stream that may play, and one
    // for group loads.
    u32 GetRequiredMemSize(const SoundArchive* archive) const;
    // What the archive's info block asks; shared out among the streams.
    u32 GetRequiredStrmBufferSize(const SoundArchive* archive) const;
    // False when the archive is not available or a buffer is too small or
    // not 32-byte aligned.
    bool Setup(const SoundArchive* archive, void* buffer, u32 size, void* strmBuffer, u32 strmBufferSize);
    // Stops every sound and forgets the archive and the buffers.
    void Shutdown();
    bool IsAvailable() const { return records != nullptr; }
    void Update();

    // Reads the group's window into a block of the heap. False for an unknown
    // group, a full heap, a failed read, or when the host asked the next load
    // to fail.
    bool LoadGroup(u32 groupId, SoundHeap* heap, u32 loadBlockSize = 0);
    bool LoadGroup(const char* label, SoundHeap* heap, u32 loadBlockSize = 0);
    // Whether a loaded group holds the sound.
    bool IsLoadedSound(u32 soundId) const;

    StartResult detail_StartSound(SoundHandle* handle, u32 soundId, const StartInfo* startInfo) override;
    StartResult detail_HoldSound(SoundHandle* handle, u32 soundId, const StartInfo* startInfo) override;

private:
    friend class BasicSound;
    friend struct HostSNDAccess;
    friend u32 HostSNDGetUpdateCount(const SoundArchivePlayer& player);
    struct Records;

    static void OnGroupDisposed(void* address, u32 size, void* userData);
    void ReadStream(BasicSound& sound, s64 due);
    void AdvanceStream(BasicSound& sound);
    void EndSound(BasicSound& sound, int event, int fadeFrames);

    const SoundArchive* archive = nullptr;
    u8* workMemory = nullptr;
    u32 streamObjectSize = 0;
    u8* streamBuffer = nullptr;
    u32 streamPartSize = 0;
    u32 updateCount = 0;
    Records* records = nullptr;  // host memory, while set up
};

// One playing sound of a player. Reached through the handle it was started
// into; fades are recorded with the call, not timed (nothing is heard).
class BasicSound {
public:
    static constexpr int DEFAULT_PLAYER_PRIORITY = 64;

    BasicSound() = default;
    BasicSound(const BasicSound&) = delete;
    BasicSound& operator=(const BasicSound&) = delete;

    u32 GetId() const { return soundId; }
    void SetPlayerPriority(int priority);
    void Stop(int fadeFrames);
    void SetVolume(float volume, int fadeFrames);
    void SetPitch(float value);
    void SetPan(float value);
    // A set of OutputLine flags.
    void SetOutputLine(int lineFlags);
    void Pause(bool flag, int fadeFrames);
    bool IsPause() const { return paused; }

private:
    friend class SoundArchivePlayer;
    friend class SoundHandle;
    friend class StrmSoundHandle;
    friend struct HostSNDAccess;

    void DetachHandles();

    SoundArchivePlayer* player = nullptr;  // null while the record is free
    u32 soundId = SoundArchive::INVALID_ID;
    u8 kind = SoundArchive::SOUND_KIND_WAVE;
    bool loop = false;
    s64 length = 0;     // ticks
    s64 elapsed = 0;    // ticks within the current pass
    s64 lastTime = 0;   // console clock at the previous update
    float volume = 1.0f;
    float pitch = 1.0f;
    float pan = 0.0f;
    int outputLine = OUTPUT_LINE_MAIN;
    int playerPriority = DEFAULT_PLAYER_PRIORITY;
    bool paused = false;
    // Streams: the object in the player's work memory, the slot of the
    // stream buffer, the bytes read in this pass and in all.
    ut::FileStream* stream = nullptr;
    int streamSlot = -1;
    u32 dataSize = 0;
    u32 bytesPerSecond = 0;
    s64 passBytes = 0;
    u64 bytesRead = 0;
    SoundHandle* handle = nullptr;
    StrmSoundHandle* strmHandle = nullptr;
};

class SoundHandle {
public:
    SoundHandle() = default;
    ~SoundHandle() { DetachSound(); }
    SoundHandle(const SoundHandle&) = delete;
    SoundHandle& operator=(const SoundHandle&) = delete;

    bool IsAttachedSound() const { return mSound != nullptr; }
    BasicSound* detail_GetAttachedSound() const { return mSound; }
    // Lets the sound go on without the handle.
    void DetachSound();
    // The attached sound's id, or SoundArchive::INVALID_ID.
    u32 GetId() const { return mSound ? mSound->GetId() : SoundArchive::INVALID_ID; }

private:
    friend class BasicSound;
    friend class SoundArchivePlayer;
    friend class StrmSoundHandle;
    void AttachSound(BasicSound* sound);

    BasicSound* mSound = nullptr;
};

// A handle on a stream sound: takes the sound the given handle holds when it
// is a stream.
class StrmSoundHandle {
public:
    explicit StrmSoundHandle(SoundHandle* handle);
    ~StrmSoundHandle() { DetachSound(); }
    StrmSoundHandle(const StrmSoundHandle&) = delete;
    StrmSoundHandle& operator=(const StrmSoundHandle&) = delete;

    bool IsAttachedSound() const { return mSound != nullptr; }
    void DetachSound();

private:
    friend class BasicSound;
    BasicSound* mSound = nullptr;
};

// The speaker of one remote. Set up for a connected remote it is available
// (state 4); it plays while a sound on its output line plays, unpaused, with
// its output enabled.
class RemoteSpeaker {
public:
    typedef void (*SpeakerCallback)(s32 channel, s32 result);
    enum {
        STATE_OFF = 0,
        STATE_AVAILABLE = 4,
    };

    // The callback, when given, hears at once whether the set-up succeeded.
    bool Setup(SpeakerCallback callback);
    void Shutdown(SpeakerCallback callback);
    s32 GetState() const { return state; }
    bool IsAvailable() const { return state == STATE_AVAILABLE; }
    bool EnableOutput(bool enable);
    bool IsEnabledOutput() const { return outputEnabled; }
    bool IsPlaying() const;

private:
    friend class RemoteSpeakerManager;
    friend void HostSNDSetRemoteSpeakerState(int index, s32 state);
    friend void HostResetSND();

    s32 channel = 0;
    s32 state = STATE_OFF;
    bool outputEnabled = false;
};

class RemoteSpeakerManager {
public:
    static constexpr int SPEAKER_COUNT = 4;
    // No range test: 0 to SPEAKER_COUNT - 1.
    static RemoteSpeaker& GetRemoteSpeaker(int index);
};

}  // namespace snd
