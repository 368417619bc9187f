// The sound library stand-in: audio hardware, sound system, output mode,
// sound heap, archive player, sound handles, remote speakers and the host's
// inspection. The archive and its reader are in SNDArchive.cpp.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Console/DB.h"
#include "Console/Host/HostMemory.h"
#include "Console/Host/SNDHost.h"
#include "Console/OS.h"
#include "Console/SND.h"
#include "Console/UT.h"
#include "Console/WPAD.h"

namespace snd {

namespace {

// CopyLabel cuts longer labels to 63 characters plus the terminator.
constexpr size_t LABEL_SIZE = 64;
// Setup refuses a ninth player while eight are set up.
constexpr int MAX_PLAYERS = 8;

// One entry of the started-sound log, read back by HostSNDGetStartedSounds; the label is copied,
// so the entry outlives the player and its archive.
struct StartedRecord {
    char label[LABEL_SIZE] = {};
    u32 id = 0;
    u8 kind = 0;
};

// One entry of the event log, written by HostSNDAccess::Log; fadeFrames is the fade the caller
// asked for, and 0 when the player ended the sound itself.
struct EventRecord {
    HostSoundEventType type = HOST_SND_EVENT_START;
    u32 id = 0;
    char label[LABEL_SIZE] = {};
    OSTime time = 0;
    int fadeFrames = 0;
};

// What the library keeps beside its players, in host memory.
struct LibraryState {
    // HostSNDIsAudioRunning needs this and axInitialized; AXQuit clears both.
    bool aiInitialized = false;
    bool axInitialized = false;
    // AXInit resets `mode` to this, so a mode set before AXInit does not survive it;
    // HostSNDSetStartOutputMode chooses it.
    OutputMode startMode = OUTPUT_MODE_STEREO;
    OutputMode mode = OUTPUT_MODE_STEREO;
    bool systemInitialized = false;
    s32 soundThreadPriority = 0;
    s32 dvdThreadPriority = 0;
    // Makes exactly one later LoadGroup fail, then clears itself.
    bool failNextLoad = false;
    // Both logs are read by the host functions and emptied by HostSNDClearLogs and HostResetSND.
    HostRing<StartedRecord> started{HOST_SND_LOG_CAPACITY};
    HostRing<EventRecord> events{HOST_SND_LOG_CAPACITY};
    HostVector<SoundArchivePlayer*> players;  // set up, in order of set-up
};

// Built in host memory on first use and never freed; as a function-local static it is constructed
// only once.
LibraryState& State() {
    static LibraryState* state = HostNew<LibraryState>();
    return *state;
}

// Rounds up to a multiple of 32: 1 and 32 give 32, 33 gives 64, 0 stays 0.
u32 RoundUp32(u32 value) { return (value + 31u) & ~31u; }

bool IsAligned32(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer) % 32 == 0; }

// A null label is stored as an empty string.
void CopyLabel(char* destination, const char* label) {
    std::snprintf(destination, LABEL_SIZE, "%s", label ? label : "");
}

}  // namespace

// Per-player state in host memory: Setup creates it and Shutdown deletes it, and a null `records`
// means the player is not set up, which every method checks first.
struct SoundArchivePlayer::Records {
    // `address` is the heap block holding the group's data; OnGroupDisposed finds the group by it
    // when the heap frees that block.
    struct LoadedGroup {
        u32 groupId;
        void* address;
        SoundHeap* heap;
    };
    // A slot is live while its `player` is set; EndSound clears it, and detail_StartSound takes
    // the first slot that is not live.
    BasicSound sounds[MAX_SOUNDS];
    // Stream objects in the work memory: one per stream, the last for loads.
    bool streamSlotUsed[MAX_STREAM_SOUNDS] = {};
    // Groups in load order; a group loaded twice appears twice.
    HostVector<LoadedGroup> groups;
};

// Lets the host functions and the log see inside the players and sounds.
struct HostSNDAccess {
    // Valid only for a live sound, since it goes through the sound's player to its archive.
    static const char* Label(const BasicSound& sound) {
        const char* label = sound.player->archive->GetSoundLabelString(sound.soundId);
        return label ? label : "";
    }

    // Takes the label and the clock at the moment of the event, so call it before the sound is
    // released.
    static void Log(HostSoundEventType type, const BasicSound& sound, int fadeFrames) {
        EventRecord& record = State().events.Recycle();
        record.type = type;
        record.id = sound.soundId;
        CopyLabel(record.label, Label(sound));
        record.time = OSGetTime();
        record.fadeFrames = fadeFrames;
    }

    // A snapshot of the sound's settings and progress at the time of the call.
    static HostLiveSound Describe(const BasicSound& sound) {
        HostLiveSound live;
        live.handle = sound.handle;
        live.label = Label(sound);
        live.id = sound.soundId;
        live.kind = sound.kind;
        live.loop = sound.loop;
        live.volume = sound.volume;
        live.pitch = sound.pitch;
        live.pan = sound.pan;
        live.outputLine = sound.outputLine;
        live.playerPriority = sound.playerPriority;
        live.paused = sound.paused;
        live.elapsed = sound.elapsed;
        live.streamBytesRead = sound.bytesRead;
        return live;
    }

    // Players in set-up order, then sound slots in table order; slots without a player are
    // skipped.
    template <class Visit>
    static void ForEachLiveSound(Visit visit) {
        for (SoundArchivePlayer* player : State().players) {
            for (const BasicSound& sound : player->records->sounds) {
                if (sound.player) {
                    visit(sound);
                }
            }
        }
    }

    // Whether a sound plays, unpaused, on the output line.
    static bool IsLinePlaying(int line) {
        // outputLine is a bit mask, so a sound sent to several lines counts as playing on each of
        // them.
        bool playing = false;
        ForEachLiveSound([&](const BasicSound& sound) {
            playing = playing || (!sound.paused && (sound.outputLine & line) != 0);
        });
        return playing;
    }

    static std::vector<std::string> LoadedGroups(const SoundArchivePlayer& player);
};

// ---- Audio hardware, sound system, output mode ---------------------------

}  // namespace snd

// The argument is not used; only the flag is set.
void AIInit(void*) { snd::State().aiInitialized = true; }

// Each initialisation puts the output mode back to the start mode.
void AXInit() {
    snd::LibraryState& state = snd::State();
    state.axInitialized = true;
    state.mode = state.startMode;
}

// Clears both flags, so audio counts as stopped until AIInit and AXInit are both called again.
void AXQuit() {
    snd::State().axInitialized = false;
    snd::State().aiInitialized = false;
}

namespace snd {

OutputMode AxManager::GetOutputMode() { return State().mode; }

void AxManager::SetOutputMode(OutputMode mode) { State().mode = mode; }

// The priorities are only recorded for HostSNDGetThreadPriorities; no thread is started.
void SoundSystem::InitSoundSystem(s32 soundThreadPriority, s32 dvdThreadPriority) {
    LibraryState& state = State();
    state.systemInitialized = true;
    state.soundThreadPriority = soundThreadPriority;
    state.dvdThreadPriority = dvdThreadPriority;
}

void SoundSystem::ShutdownSoundSystem() { State().systemInitialized = false; }

bool SoundSystem::IsInitializedSoundSystem() { return State().systemInitialized; }

// ---- SoundHeap -------------------------------------------------------------

struct SoundHeap::Records {
    // `offset` counts from `base`; `size` is the rounded size; `callback` hears of the block when
    // it is freed, with `userData`.
    struct Block {
        u32 offset;
        u32 size;
        DisposeCallback callback;
        void* userData;
    };
    HostVector<Block> blocks;
    HostVector<u32> levels;  // the block count when each level was saved
};

SoundHeap::SoundHeap() = default;

SoundHeap::~SoundHeap() { Destroy(); }

// Takes the part of the buffer that starts on a 32-byte boundary and whose size is a multiple of
// 32; a buffer at an address ending in 0x08 with 100 bytes skips 24 and keeps 64.
bool SoundHeap::Create(void* buffer, u32 size) {
    Destroy();
    if (!buffer) {
        return false;
    }
    // Bytes up to the next 32-byte boundary, 0 when already aligned.
    const u32 skip = static_cast<u32>((32 - reinterpret_cast<uintptr_t>(buffer) % 32) % 32);
    // At least one 32-byte block must be left after alignment.
    if (size < skip + 32) {
        return false;
    }
    base = static_cast<u8*>(buffer) + skip;
    capacity = (size - skip) & ~31u;
    used = 0;
    records = HostNew<Records>();
    // Reserved up front so the tables do not grow past their limits while in use.
    records->blocks.reserve(MAX_BLOCKS);
    records->levels.reserve(MAX_LEVELS);
    return true;
}

void SoundHeap::Destroy() {
    if (!records) {
        return;
    }
    FreeBlocksFrom(0);
    HostDelete(records);
    records = nullptr;
    base = nullptr;
    capacity = 0;
    used = 0;
}

// Hands out blocks one after another from `used` up, so blocks are freed only from the newest
// back; size 0 still takes 32 bytes and size 33 takes 64.
void* SoundHeap::Alloc(u32 size, DisposeCallback callback, void* userData) {
    if (!records || records->blocks.size() >= static_cast<size_t>(MAX_BLOCKS)) {
        return nullptr;
    }
    // Rounded in 64 bits so a size close to 4 GiB cannot wrap round to a small block.
    const u64 rounded = std::max<u64>((static_cast<u64>(size) + 31u) & ~static_cast<u64>(31u), 32u);
    // `used` never exceeds `capacity`, so the subtraction cannot go below zero.
    if (rounded > capacity - used) {
        return nullptr;
    }
    const u32 offset = used;
    used += static_cast<u32>(rounded);
    records->blocks.push_back({offset, static_cast<u32>(rounded), callback, userData});
    return base + offset;
}

// Records how many blocks exist now; levels are numbered from 1, and the new level is returned, or
// -1 when the heap is not created or MAX_LEVELS are saved.
int SoundHeap::SaveState() {
    if (!records || records->levels.size() >= static_cast<size_t>(MAX_LEVELS)) {
        return -1;
    }
    records->levels.push_back(static_cast<u32>(records->blocks.size()));
    return static_cast<int>(records->levels.size());
}

// Frees every block allocated after `level` was saved, keeping levels up to `level` and dropping
// those above; with levels [2] and 5 blocks, LoadState(1) frees blocks 5, 4 and 3, and level 1
// stays saved. Level 0 frees everything and drops all levels.
void SoundHeap::LoadState(int level) {
    if (!records || level < 0 || static_cast<size_t>(level) > records->levels.size()) {
        return;
    }
    FreeBlocksFrom(level == 0 ? 0u : records->levels[static_cast<size_t>(level) - 1]);
    records->levels.resize(static_cast<size_t>(level));
}

int SoundHeap::GetCurrentLevel() const { return records ? static_cast<int>(records->levels.size()) : 0; }

// Gives back the newest block without calling its owner.
void SoundHeap::FreeNewest() {
    if (records && !records->blocks.empty()) {
        used = records->blocks.back().offset;
        records->blocks.pop_back();
    }
}

// Keeps the first `count` blocks and frees the rest, setting `used` back to the offset of each
// block as it goes.
void SoundHeap::FreeBlocksFrom(u32 count) {
    // Owners hear of their blocks newest first, each after it has left the
    // table, so an owner may use the heap again.
    while (records->blocks.size() > count) {
        // Copied before it is popped, so the callback still has its details once it has left the
        // table.
        const Records::Block block = records->blocks.back();
        records->blocks.pop_back();
        used = block.offset;
        if (block.callback) {
            block.callback(base + block.offset, block.size, block.userData);
        }
    }
}

// The blocks stay allocated, but freeing them later calls no one.
void SoundHeap::ForgetOwner(void* userData) {
    if (!records) {
        return;
    }
    for (Records::Block& block : records->blocks) {
        if (block.userData == userData) {
            block.callback = nullptr;
        }
    }
}

// ---- SoundArchivePlayer ----------------------------------------------------

SoundArchivePlayer::SoundArchivePlayer() = default;

SoundArchivePlayer::~SoundArchivePlayer() { Shutdown(); }

// One stream object for each stream slot plus one for group loads, each rounded up to 32 bytes: a
// requirement of 100 bytes takes 128 per object. Zero when the archive needs no stream objects,
// and Setup then fails.
u32 SoundArchivePlayer::GetRequiredMemSize(const SoundArchive* soundArchive) const {
    if (!soundArchive || soundArchive->detail_GetRequiredStreamBufferSize() <= 0) {
        return 0;
    }
    return (MAX_STREAM_SOUNDS + 1) * RoundUp32(static_cast<u32>(soundArchive->detail_GetRequiredStreamBufferSize()));
}

u32 SoundArchivePlayer::GetRequiredStrmBufferSize(const SoundArchive* soundArchive) const {
    return soundArchive ? soundArchive->GetStreamBufferSize() : 0;
}

// Shuts down first, so setting up again stops the earlier sounds and drops the earlier groups.
bool SoundArchivePlayer::Setup(const SoundArchive* soundArchive, void* buffer, u32 size, void* strmBuffer,
                               u32 strmBufferSize) {
    Shutdown();
    if (!soundArchive || !soundArchive->IsAvailable()) {
        db::Warning(__FILE__, __LINE__, "SoundArchivePlayer::Setup: the archive is not available");
        return false;
    }
    const u32 memSize = GetRequiredMemSize(soundArchive);
    const u32 strmSize = GetRequiredStrmBufferSize(soundArchive);
    // The stream buffer is checked only when the archive asks for one.
    if (memSize == 0 || !buffer || size < memSize || !IsAligned32(buffer) ||
        (strmSize > 0 && (!strmBuffer || strmBufferSize < strmSize || !IsAligned32(strmBuffer)))) {
        db::Warning(__FILE__, __LINE__, "SoundArchivePlayer::Setup: buffers too small or not aligned to 32 bytes");
        return false;
    }
    LibraryState& state = State();
    if (state.players.size() >= static_cast<size_t>(MAX_PLAYERS)) {
        db::Warning(__FILE__, __LINE__, "SoundArchivePlayer::Setup: %d players are set up already", MAX_PLAYERS);
        return false;
    }
    archive = soundArchive;
    workMemory = static_cast<u8*>(buffer);
    // Stream object slots in the work memory are this far apart; the one after the last stream
    // slot is used for group loads.
    streamObjectSize = RoundUp32(static_cast<u32>(soundArchive->detail_GetRequiredStreamBufferSize()));
    streamBuffer = static_cast<u8*>(strmBuffer);
    // An equal part of the stream buffer for each stream slot, rounded down to 32 bytes: were
    // there three slots, 1000 bytes would give 320 each. Zero when no stream buffer is needed, and
    // streams then fail to start.
    streamPartSize = (strmSize / MAX_STREAM_SOUNDS) & ~31u;
    records = HostNew<Records>();
    records->groups.reserve(SoundHeap::MAX_BLOCKS);
    // Registered so ForEachLiveSound and IsLinePlaying see this player's sounds.
    state.players.push_back(this);
    return true;
}

// Ends every live sound with a stop event, which also detaches its handles and frees its stream
// slot.
void SoundArchivePlayer::Shutdown() {
    if (!records) {
        return;
    }
    for (BasicSound& sound : records->sounds) {
        if (sound.player) {
            EndSound(sound, HOST_SND_EVENT_STOP, 0);
        }
    }
    // Blocks of loaded groups stay with their heaps, which must no longer call back.
    for (const Records::LoadedGroup& group : records->groups) {
        group.heap->ForgetOwner(this);
    }
    HostDelete(records);
    records = nullptr;
    HostVector<SoundArchivePlayer*>& players = State().players;
    // Removes this player from the registry, which frees a place for another Setup.
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
    archive = nullptr;
    workMemory = nullptr;
    streamBuffer = nullptr;
    streamObjectSize = 0;
    streamPartSize = 0;
}

// updateCount grows on every call, even before Setup. Time since the last update is added to each
// playing sound; a clock that went back adds 0.
void SoundArchivePlayer::Update() {
    ++updateCount;
    if (!records) {
        return;
    }
    const OSTime now = OSGetTime();
    for (BasicSound& sound : records->sounds) {
        if (!sound.player) {
            continue;
        }
        const s64 delta = now > sound.lastTime ? now - sound.lastTime : 0;
        // Taken for paused sounds too, so time spent paused is not added after a resume.
        sound.lastTime = now;
        if (sound.paused) {
            continue;
        }
        sound.elapsed += delta;
        if (sound.kind == SoundArchive::SOUND_KIND_STREAM) {
            AdvanceStream(sound);
        } else if (sound.elapsed >= sound.length) {
            if (!sound.loop) {
                EndSound(sound, HOST_SND_EVENT_END, 0);
            } else {
                // A looping sound starts a new pass: with length 100 and elapsed 250 it goes on at
                // 50; length 0 keeps it at 0 instead of dividing by zero.
                sound.elapsed = sound.length > 0 ? sound.elapsed % sound.length : 0;
            }
        }
    }
}

namespace {

// Bytes of a stream played after `ticks` at its rate, in 32-byte blocks.
s64 StreamBytesAt(s64 ticks, u32 bytesPerSecond) {
    // The product is formed in 128 bits so ticks times the rate cannot overflow; the result is
    // rounded up to 32 bytes, so 1000 bytes gives 1024.
    const unsigned __int128 bytes =
        static_cast<unsigned __int128>(ticks) * bytesPerSecond / static_cast<unsigned __int128>(OS_TIMER_CLOCK);
    return static_cast<s64>((bytes + 31) & ~static_cast<unsigned __int128>(31));
}

}  // namespace

// At the end of a pass the rest of the pass is read first, then the sound either ends or starts
// over; a stream of length 0 never ends by time and reads up to its elapsed time, capped at its
// data.
void SoundArchivePlayer::AdvanceStream(BasicSound& sound) {
    if (sound.length > 0 && sound.elapsed >= sound.length) {
        ReadStream(sound, StreamBytesAt(sound.length, sound.bytesPerSecond));
        if (!sound.loop) {
            EndSound(sound, HOST_SND_EVENT_END, 0);
            return;
        }
        // Only the pass now playing is read: passes that a long update
        // skipped over would be heard by nobody.
        sound.elapsed %= sound.length;
        // The next pass reads from the start of the data, and passBytes counts from the start of
        // the pass again.
        sound.stream->Seek(0, ut::FileStream::SEEK_ORIGIN_BEGIN);
        sound.passBytes = 0;
    }
    ReadStream(sound, StreamBytesAt(sound.elapsed, sound.bytesPerSecond));
}

// Reads until the pass has `due` bytes, capped at the data size rounded up to 32. Each chunk is at
// most this slot's part of the stream buffer and overwrites it; passBytes counts the current pass,
// bytesRead every pass.
void SoundArchivePlayer::ReadStream(BasicSound& sound, s64 due) {
    due = std::min<s64>(due, RoundUp32(sound.dataSize));
    // Each stream slot reads into its own part of the stream buffer.
    u8* buffer = streamBuffer + static_cast<size_t>(sound.streamSlot) * streamPartSize;
    while (sound.passBytes < due) {
        const u32 chunk = static_cast<u32>(std::min<s64>(due - sound.passBytes, streamPartSize));
        const s32 got = sound.stream->Read(buffer, chunk);
        // Nothing more now (a drive problem, the end of the data): the next
        // update reads on from here.
        if (got <= 0) {
            return;
        }
        sound.passBytes += got;
        sound.bytesRead += static_cast<u64>(got);
    }
}

// The event is logged first, while the sound still knows its player and archive.
void SoundArchivePlayer::EndSound(BasicSound& sound, int event, int fadeFrames) {
    HostSNDAccess::Log(static_cast<HostSoundEventType>(event), sound, fadeFrames);
    if (sound.stream) {
        // The stream was built inside the work memory slot it was opened into, so it is destroyed
        // in place and its slot marked free, but no memory is released.
        sound.stream->~FileStream();
        records->streamSlotUsed[sound.streamSlot] = false;
    }
    // Handles holding the sound are cleared, so they report no attached sound.
    sound.DetachHandles();
    sound.player = nullptr;
    sound.stream = nullptr;
    sound.streamSlot = -1;
}

// loadBlockSize is not used. A forced failure is used up before the group id is looked at, but
// only once the player is set up and a heap is given.
bool SoundArchivePlayer::LoadGroup(u32 groupId, SoundHeap* heap, u32 /*loadBlockSize*/) {
    if (!records || !heap) {
        return false;
    }
    LibraryState& state = State();
    if (state.failNextLoad) {
        state.failNextLoad = false;
        return false;
    }
    detail::GroupInfo group;
    if (!archive->ReadGroupInfo(groupId, &group)) {
        return false;
    }
    // The player is the block's owner, so freeing the block later calls OnGroupDisposed for this
    // player.
    void* memory = heap->Alloc(group.dataSize, OnGroupDisposed, this);
    if (!memory) {
        return false;
    }
    // The whole window in one read, into the block (a multiple of 32 bytes).
    u8* slot = workMemory + static_cast<size_t>(MAX_STREAM_SOUNDS) * streamObjectSize;
    ut::FileStream* stream = archive->detail_OpenGroupStream(groupId, slot, static_cast<int>(streamObjectSize));
    bool read = false;
    if (stream) {
        // The block was rounded the same way, so the read fits it; a group with no data reads
        // nothing and still counts as loaded.
        const u32 wanted = RoundUp32(group.dataSize);
        read = wanted == 0 || stream->Read(memory, wanted) == static_cast<s32>(wanted);
        // Destroyed in place, as it lives in the work memory.
        stream->~FileStream();
    }
    if (!read) {
        // The block allocated above is still the newest, and it is freed without calling
        // OnGroupDisposed.
        heap->FreeNewest();
        return false;
    }
    records->groups.push_back({groupId, memory, heap});
    return true;
}

// An unknown label fails without touching the heap or the forced-failure flag.
bool SoundArchivePlayer::LoadGroup(const char* label, SoundHeap* heap, u32 loadBlockSize) {
    if (!records) {
        return false;
    }
    const u32 groupId = archive->ConvertLabelStringToGroupId(label);
    return groupId != SoundArchive::INVALID_ID && LoadGroup(groupId, heap, loadBlockSize);
}

// True when any loaded group holds the sound.
bool SoundArchivePlayer::IsLoadedSound(u32 soundId) const {
    if (!records) {
        return false;
    }
    for (const Records::LoadedGroup& group : records->groups) {
        if (archive->IsGroupMember(group.groupId, soundId)) {
            return true;
        }
    }
    return false;
}

// Called by a heap once the group's block has left it: removes every group entry at that address,
// then stops each wave sound that no remaining group holds. Stream sounds are not affected.
void SoundArchivePlayer::OnGroupDisposed(void* address, u32, void* userData) {
    SoundArchivePlayer* player = static_cast<SoundArchivePlayer*>(userData);
    HostVector<Records::LoadedGroup>& groups = player->records->groups;
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [address](const Records::LoadedGroup& group) { return group.address == address; }),
                 groups.end());
    // A wave whose data is gone stops.
    for (BasicSound& sound : player->records->sounds) {
        if (sound.player && sound.kind == SoundArchive::SOUND_KIND_WAVE && !player->IsLoadedSound(sound.soundId)) {
            player->EndSound(sound, HOST_SND_EVENT_STOP, 0);
        }
    }
}

// The checks run in a fixed order, and the first that fails chooses the result: not set up,
// unknown sound, wave data not loaded, no free sound slot, then, for streams, no stream buffer, no
// free stream slot, or a stream that would not open. StartInfo is not used.
SoundStartable::StartResult SoundArchivePlayer::detail_StartSound(SoundHandle* handle, u32 soundId,
                                                                  const StartInfo*) {
    if (!records) {
        return START_ERR_NOT_AVAILABLE;
    }
    detail::SoundInfo info;
    if (!archive->ReadSoundInfo(soundId, &info)) {
        return START_ERR_INVALID_SOUNDID;
    }
    if (info.kind == SoundArchive::SOUND_KIND_WAVE && !IsLoadedSound(soundId)) {
        return START_ERR_NOT_DATA_LOADED;
    }
    BasicSound* sound = nullptr;
    // A full table gives START_ERR_LOW_PRIORITY; no playing sound is taken over.
    for (BasicSound& candidate : records->sounds) {
        if (!candidate.player) {
            sound = &candidate;
            break;
        }
    }
    if (!sound) {
        return START_ERR_LOW_PRIORITY;
    }
    int slot = -1;
    ut::FileStream* stream = nullptr;
    if (info.kind == SoundArchive::SOUND_KIND_STREAM) {
        if (streamPartSize == 0) {
            return START_ERR_NOT_AVAILABLE;
        }
        // The lowest free stream slot.
        for (int i = 0; i < MAX_STREAM_SOUNDS && slot < 0; ++i) {
            if (!records->streamSlotUsed[i]) {
                slot = i;
            }
        }
        if (slot < 0) {
            return START_ERR_LOW_PRIORITY;
        }
        stream = archive->detail_OpenSoundStream(soundId, workMemory + static_cast<size_t>(slot) * streamObjectSize,
                                                 static_cast<int>(streamObjectSize));
        if (!stream) {
            return START_ERR_CANNOT_OPEN_FILE;
        }
        // Marked only once the stream has opened, so a failed open leaves the slot free.
        records->streamSlotUsed[slot] = true;
    }
    BasicSound& fresh = *sound;
    fresh.player = this;
    fresh.soundId = soundId;
    fresh.kind = info.kind;
    fresh.loop = info.loop;
    fresh.length = OSMillisecondsToTicks(info.lengthMs);
    fresh.elapsed = 0;
    // The first Update counts time from now.
    fresh.lastTime = OSGetTime();
    fresh.volume = 1.0f;
    fresh.pitch = 1.0f;
    fresh.pan = 0.0f;
    fresh.outputLine = OUTPUT_LINE_MAIN;
    fresh.playerPriority = BasicSound::DEFAULT_PLAYER_PRIORITY;
    fresh.paused = false;
    fresh.stream = stream;
    fresh.streamSlot = slot;
    fresh.dataSize = info.dataSize;
    fresh.bytesPerSecond = info.bytesPerSecond;
    fresh.passBytes = 0;
    fresh.bytesRead = 0;
    // The handle drops any sound it held before.
    if (handle) {
        handle->AttachSound(&fresh);
    }
    // The started log keeps its own copy of the label and id.
    StartedRecord& record = State().started.Recycle();
    CopyLabel(record.label, HostSNDAccess::Label(fresh));
    record.id = soundId;
    record.kind = info.kind;
    HostSNDAccess::Log(HOST_SND_EVENT_START, fresh, 0);
    return START_SUCCESS;
}

// A handle that already holds this sound id keeps it, and nothing restarts; anything else starts
// the sound anew.
SoundStartable::StartResult SoundArchivePlayer::detail_HoldSound(SoundHandle* handle, u32 soundId,
                                                                 const StartInfo* startInfo) {
    if (handle && handle->IsAttachedSound() && handle->GetId() == soundId) {
        return START_SUCCESS;
    }
    return detail_StartSound(handle, soundId, startInfo);
}

// ---- BasicSound and handles ------------------------------------------------

void BasicSound::SetPlayerPriority(int priority) { playerPriority = priority; }

// The fade is only logged; the sound ends at once.
void BasicSound::Stop(int fadeFrames) {
    if (player) {
        player->EndSound(*this, HOST_SND_EVENT_STOP, fadeFrames);
    }
}

// The fade argument is not used; the volume changes at once.
void BasicSound::SetVolume(float value, int) { volume = value; }

void BasicSound::SetPitch(float value) { pitch = value; }

void BasicSound::SetPan(float value) { pan = value; }

void BasicSound::SetOutputLine(int lineFlags) { outputLine = lineFlags; }

// Asking for the state the sound is already in does nothing and logs nothing.
void BasicSound::Pause(bool flag, int fadeFrames) {
    if (!player || flag == paused) {
        return;
    }
    paused = flag;
    // Time paused does not count: the clock runs on from the resume.
    lastTime = OSGetTime();
    HostSNDAccess::Log(flag ? HOST_SND_EVENT_PAUSE : HOST_SND_EVENT_RESUME, *this, fadeFrames);
}

// Clears both the general and the stream handle, so neither keeps a pointer to a sound slot that
// is about to be reused.
void BasicSound::DetachHandles() {
    if (handle) {
        handle->mSound = nullptr;
        handle = nullptr;
    }
    if (strmHandle) {
        strmHandle->mSound = nullptr;
        strmHandle = nullptr;
    }
}

// A handle holds one sound and a sound one handle: attaching drops this handle's old sound and
// takes the sound away from any handle that had it.
void SoundHandle::AttachSound(BasicSound* sound) {
    DetachSound();
    if (sound->handle) {
        sound->handle->mSound = nullptr;
    }
    sound->handle = this;
    mSound = sound;
}

void SoundHandle::DetachSound() {
    if (mSound) {
        mSound->handle = nullptr;
        mSound = nullptr;
    }
}

// Attaches only to a stream sound held by `handle`; otherwise it attaches nothing. An earlier
// stream handle of the same sound loses it.
StrmSoundHandle::StrmSoundHandle(SoundHandle* handle) {
    BasicSound* sound = handle ? handle->mSound : nullptr;
    if (!sound || sound->kind != SoundArchive::SOUND_KIND_STREAM) {
        return;
    }
    if (sound->strmHandle) {
        sound->strmHandle->mSound = nullptr;
    }
    sound->strmHandle = this;
    mSound = sound;
}

void StrmSoundHandle::DetachSound() {
    if (mSound) {
        mSound->strmHandle = nullptr;
        mSound = nullptr;
    }
}

// ---- Remote speakers -------------------------------------------------------

namespace {

// One speaker object for each index, shared by every caller.
RemoteSpeaker speakers[RemoteSpeakerManager::SPEAKER_COUNT];

}  // namespace

// Sets the channel on each call, so a speaker always knows which index it is.
RemoteSpeaker& RemoteSpeakerManager::GetRemoteSpeaker(int index) {
    RemoteSpeaker& speaker = speakers[index];
    speaker.channel = index;
    return speaker;
}

// The speaker counts as connected when WPADProbe answers without error; the callback gets 0 when
// connected and -1 otherwise.
bool RemoteSpeaker::Setup(SpeakerCallback callback) {
    u32 type = 0;
    const bool connected = WPADProbe(channel, &type) == WPAD_ERR_NONE;
    state = connected ? STATE_AVAILABLE : STATE_OFF;
    outputEnabled = connected;
    if (callback) {
        callback(channel, connected ? 0 : -1);
    }
    return connected;
}

// The callback always gets 0.
void RemoteSpeaker::Shutdown(SpeakerCallback callback) {
    state = STATE_OFF;
    outputEnabled = false;
    if (callback) {
        callback(channel, 0);
    }
}

// Refused, and output left as it was, while the speaker is not available.
bool RemoteSpeaker::EnableOutput(bool enable) {
    if (!IsAvailable()) {
        return false;
    }
    outputEnabled = enable;
    return true;
}

// Needs an available speaker with output on and an unpaused sound on this channel's line: channel
// 2 tests OUTPUT_LINE_REMOTE_0 << 2.
bool RemoteSpeaker::IsPlaying() const {
    if (!IsAvailable() || !outputEnabled) {
        return false;
    }
    return HostSNDAccess::IsLinePlaying(OUTPUT_LINE_REMOTE_0 << channel);
}

// ---- Host ------------------------------------------------------------------

std::vector<std::string> HostSNDAccess::LoadedGroups(const SoundArchivePlayer& player) {
    // Group labels in load order, an empty string for a group with no label.
    std::vector<std::string> labels;
    if (!player.records) {
        return labels;
    }
    for (const SoundArchivePlayer::Records::LoadedGroup& group : player.records->groups) {
        const char* label = player.archive->GetGroupLabelString(group.groupId);
        labels.push_back(label ? label : "");
    }
    return labels;
}

// Copies the started log in the ring's own order.
std::vector<HostStartedSound> HostSNDGetStartedSounds() {
    std::vector<HostStartedSound> sounds;
    for (const StartedRecord& record : State().started) {
        sounds.push_back({record.label, record.id, record.kind});
    }
    return sounds;
}

std::vector<HostSoundEvent> HostSNDGetEvents() {
    std::vector<HostSoundEvent> events;
    for (const EventRecord& record : State().events) {
        events.push_back({record.type, record.id, record.label, record.time, record.fadeFrames});
    }
    return events;
}

// Clears both logs; live sounds and loaded groups are not touched.
void HostSNDClearLogs() {
    State().started.clear();
    State().events.clear();
}

std::vector<HostLiveSound> HostSNDGetLiveSounds() {
    std::vector<HostLiveSound> sounds;
    HostSNDAccess::ForEachLiveSound([&](const BasicSound& sound) { sounds.push_back(HostSNDAccess::Describe(sound)); });
    return sounds;
}

// Leaves `state` untouched and returns false when the handle holds no sound.
bool HostSNDGetSoundState(const SoundHandle& handle, HostLiveSound* state) {
    if (!handle.IsAttachedSound()) {
        return false;
    }
    *state = HostSNDAccess::Describe(*handle.detail_GetAttachedSound());
    return true;
}

std::vector<std::string> HostSNDGetLoadedGroups(const SoundArchivePlayer& player) {
    return HostSNDAccess::LoadedGroups(player);
}

u32 HostSNDGetUpdateCount(const SoundArchivePlayer& player) { return player.updateCount; }

void HostSNDSetStartOutputMode(OutputMode mode) { State().startMode = mode; }

// Sets the state directly, without probing, so IsAvailable and IsPlaying follow it.
void HostSNDSetRemoteSpeakerState(int index, s32 state) { RemoteSpeakerManager::GetRemoteSpeaker(index).state = state; }

// Consumed by the next LoadGroup that gets past its player and heap checks.
void HostSNDFailNextGroupLoad() { State().failNextLoad = true; }

// True only when both AIInit and AXInit have run since the last AXQuit or reset.
bool HostSNDIsAudioRunning() { return State().aiInitialized && State().axInitialized; }

void HostSNDGetThreadPriorities(s32& soundThread, s32& dvdThread) {
    soundThread = State().soundThreadPriority;
    dvdThread = State().dvdThreadPriority;
}

// Resets the library's flags, logs and speakers; players that are set up stay registered with
// their sounds and groups.
void HostResetSND() {
    LibraryState& state = State();
    state.aiInitialized = false;
    state.axInitialized = false;
    state.startMode = OUTPUT_MODE_STEREO;
    state.mode = OUTPUT_MODE_STEREO;
    state.systemInitialized = false;
    state.soundThreadPriority = 0;
    state.dvdThreadPriority = 0;
    state.failNextLoad = false;
    state.started.clear();
    state.events.clear();
    for (int i = 0; i < RemoteSpeakerManager::SPEAKER_COUNT; ++i) {
        RemoteSpeaker& speaker = RemoteSpeakerManager::GetRemoteSpeaker(i);
        speaker.state = RemoteSpeaker::STATE_OFF;
        speaker.outputEnabled = false;
    }
}

}  // namespace snd
