/*
 * Brings up and tears down the console sound back end. Init starts the audio hardware and the
 * sound system, creates the sound heap in its own aligned buffer, opens one archive with a player
 * on it, sets up the first remote speaker and then the output mode. Archives and players live in
 * fixed arrays that are filled from the front and emptied from the back, and a player is built
 * from an archive entry that already exists. For that reason Exit removes players before archives.
 * Every buffer comes from NewBuffer and goes back through DeleteBuffer, and loaded groups share
 * the one sound heap.
 */
#include "Library/Sound/wii/WiiSound.h"

#include <new>

#include "Console/OS.h"
#include "Console/SC.h"
#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/Platform/Platform.h"

namespace {

// The library reads into these buffers straight from disc: 32-byte aligned.
constexpr std::align_val_t BUFFER_ALIGNMENT{32};

// Allocates 32-byte aligned memory while the heap hint and the sound allocation group are pushed,
// then pops them in reverse order. A size of 0 is raised to 1, so even an empty block is a real
// allocation that DeleteBuffer can pair with.
u8* NewBuffer(u32 size, HeapHint hint) {
    PushHint(hint);
    BeginAllocGroup(ALLOCGROUP_SOUND);
    u8* buffer = new (BUFFER_ALIGNMENT) u8[size > 0 ? size : 1];
    EndAllocGroup();
    PopHint();
    return buffer;
}

// The pointer is taken by reference and nulled after the aligned delete. A second call on the same
// field, as in a repeated Exit, then frees nothing.
void DeleteBuffer(u8*& buffer) {
    if (buffer) {
        ::operator delete[](buffer, BUFFER_ALIGNMENT);
        buffer = nullptr;
    }
}

}  // namespace

void WiiSound::Init() {
    OSReport("Init SoundSystem!\n");
    AIInit(nullptr);
    AXInit();
    snd::SoundSystem::InitSoundSystem(4, 3);
    InitSoundHeap();
    // Without an archive the sound goes on without archive and player: every
    // registration then reports its label and no slot plays.
    if (AddArchive(ARCHIVE_PATH) >= 0) {
        // Player 0 is built on archive 0, the entry just added. AddPlayer refuses an archive index
        // that has no entry.
        AddPlayer(0);
    } else {
        Warning("WiiSound::Init: no sound archive (%s): the game stays silent\n", ARCHIVE_PATH);
    }
    SetupRemote(0);
    InitOutputMode();
    OSReport("WiiSound::Init done!\n");
}

// The buffer is allocated only while none is held, so calling this again reuses it. The heap is
// created over the buffer each time.
void WiiSound::InitSoundHeap() {
    if (!heapBuffer) {
        heapBuffer = NewBuffer(HEAP_SIZE, HEAPHINT_MEM2);
    }
    soundHeap.Create(heapBuffer, HEAP_SIZE);
}

void WiiSound::InitOutputMode() {
    snd::OutputMode mode = snd::OUTPUT_MODE_MONO;
    // For example, a console set to surround gives the matrix-encoded mode. Any value not listed
    // falls back to mono.
    switch (SCGetSoundMode()) {
        case SC_SOUND_MODE_MONO:
            OSReport("Ouput mode: Mono\n");
            mode = snd::OUTPUT_MODE_MONO;
            break;
        case SC_SOUND_MODE_STEREO:
            OSReport("Ouput mode: Stereo\n");
            mode = snd::OUTPUT_MODE_STEREO;
            break;
        case SC_SOUND_MODE_SURROUND:
            // The console's surround setting means the matrix-encoded mode.
            OSReport("Ouput mode: Surround\n");
            mode = snd::OUTPUT_MODE_DPL2;
            break;
        default:
            Warning("Unsupported output mode, fallback to mono\n");
            mode = snd::OUTPUT_MODE_MONO;
            break;
    }
    // The mode is only written when the sound system reports a different one.
    if (snd::AxManager::GetOutputMode() != mode) {
        Warning("SoundSystem output doesn't match SCGetSoundMode: setting it manually\n");
        snd::AxManager::SetOutputMode(mode);
    }
}

// The remote and the heap go first, then players from the last one down, then archives, then the
// sound system. The heap buffer is freed only after the heap over it is destroyed.
void WiiSound::Exit() {
    ShutdownRemote(0);
    soundHeap.Destroy();
    while (playerEntryCount > 0) {
        RemovePlayer();
    }
    while (archiveEntryCount > 0) {
        RemoveArchive();
    }
    // Guarded so that a second Exit does not shut the sound system down again.
    if (snd::SoundSystem::IsInitializedSoundSystem()) {
        snd::SoundSystem::ShutdownSoundSystem();
    }
    DeleteBuffer(heapBuffer);
    AXQuit();
}

// Sample slots are stepped first, then each player that was set up.
void WiiSound::Update(float seconds) {
    for (Sample& sample : samples) {
        sample.Update(seconds);
    }
    for (int i = 0; i < playerEntryCount; ++i) {
        playerEntries[i].soundArchivePlayer.Update();
    }
}

// Two passes are made. Say all 12 slots play, slot 0 loops and slot 1 is a one-shot: slot 1 is
// stopped and returned. The result is null only when every slot loops.
Sample* WiiSound::FindFreeSample() {
    for (Sample& sample : samples) {
        if (!sample.IsPlaying()) {
            return &sample;
        }
    }
    OSReport("No free sample found => Stop a playing one...!\n");
    for (Sample& sample : samples) {
        if (!sample.loop) {
            OSReport("WARNING SAMPLE PROBLEM!!!\n");
            sample.Stop();
            return &sample;
        }
    }
    return nullptr;
}

// Uses the next free entry and returns its index, the count before the increment (the first
// archive gets 0). An open failure returns before anything is allocated.
int WiiSound::AddArchive(const char* path) {
    if (archiveEntryCount >= MAX_ARCHIVES) {
        return -1;
    }
    ArchiveEntry& entry = archiveEntries[archiveEntryCount];
    const String decoded = FileSystem::Instance()->DecodePath(path);
    if (!entry.soundArchive.Open(decoded.CStr())) {
        return -1;
    }
    OSReport("LoadSoundArchive: %s\n", decoded.CStr());
    const u32 headerSize = entry.soundArchive.GetHeaderSize();
    OSReport("HeaderSize: %d\n", static_cast<int>(headerSize));
    entry.soundArchiveBuffer = NewBuffer(headerSize, HEAPHINT_MEM1);
    // The label strings are only read when the header loaded. Their buffer is still allocated, so
    // the failure path below frees both buffers.
    bool loaded = entry.soundArchive.LoadHeader(entry.soundArchiveBuffer, headerSize);
    const u32 labelSize = entry.soundArchive.GetLabelStringDataSize();
    OSReport("LabelStringDataSize: %d\n", static_cast<int>(labelSize));
    entry.labelStringBuffer = NewBuffer(labelSize, HEAPHINT_MEM1);
    loaded = loaded && entry.soundArchive.LoadLabelStringData(entry.labelStringBuffer, labelSize);
    if (!loaded) {
        // Refused: the entry is given back whole.
        entry.soundArchive.Close();
        DeleteBuffer(entry.soundArchiveBuffer);
        DeleteBuffer(entry.labelStringBuffer);
        return -1;
    }
    // The count grows only on success, so the next call reuses an entry that was refused.
    return archiveEntryCount++;
}

// The player reports the sizes of its work memory and stream buffer for this archive. The first is
// placed with the MEM1 hint, the second with the MEM2 hint. On a failed Setup both are freed and
// the count stays.
int WiiSound::AddPlayer(int archiveIndex) {
    if (playerEntryCount >= MAX_PLAYERS || archiveIndex < 0 || archiveIndex >= archiveEntryCount) {
        return -1;
    }
    OSReport("Init Player...!\n");
    PlayerEntry& entry = playerEntries[playerEntryCount];
    const KestrumDvdSoundArchive& archive = archiveEntries[archiveIndex].soundArchive;
    const u32 setupSize = entry.soundArchivePlayer.GetRequiredMemSize(&archive);
    OSReport("SetupSize(MEM1): %d\n", static_cast<int>(setupSize));
    entry.playerBuffer = NewBuffer(setupSize, HEAPHINT_MEM1);
    const u32 streamSize = entry.soundArchivePlayer.GetRequiredStrmBufferSize(&archive);
    OSReport("StreamBufferSize(MEM2): %d\n", static_cast<int>(streamSize));
    entry.streamBuffer = NewBuffer(streamSize, HEAPHINT_MEM2);
    if (!entry.soundArchivePlayer.Setup(&archive, entry.playerBuffer, setupSize, entry.streamBuffer, streamSize)) {
        DeleteBuffer(entry.playerBuffer);
        DeleteBuffer(entry.streamBuffer);
        return -1;
    }
    return playerEntryCount++;
}

// Removes the newest player (last in, first out) and does nothing when there is none.
void WiiSound::RemovePlayer() {
    if (playerEntryCount == 0) {
        return;
    }
    PlayerEntry& entry = playerEntries[--playerEntryCount];
    entry.soundArchivePlayer.Shutdown();
    DeleteBuffer(entry.playerBuffer);
    DeleteBuffer(entry.streamBuffer);
}

void WiiSound::RemoveArchive() {
    if (archiveEntryCount == 0) {
        return;
    }
    ArchiveEntry& entry = archiveEntries[--archiveEntryCount];
    entry.soundArchive.Close();
    DeleteBuffer(entry.soundArchiveBuffer);
    DeleteBuffer(entry.labelStringBuffer);
}

// playerIndex is not range-checked and must be below the player count, which is 0 when Init found
// no archive. The group's data goes into the shared sound heap.
bool WiiSound::LoadGroup(int playerIndex, const char* groupName) {
    OSReport("Loadgroup1\n");
    if (!playerEntries[playerIndex].soundArchivePlayer.LoadGroup(groupName, &soundHeap, 0)) {
        OSReport("!!!WARNING!!! Couldn't load group: %s\n", groupName);
        return false;
    }
    return true;
}

// Unlike the name version, a failure here prints no warning.
bool WiiSound::LoadGroup(int playerIndex, int groupId) {
    OSReport("Loadgroup2\n");
    return playerEntries[playerIndex].soundArchivePlayer.LoadGroup(static_cast<u32>(groupId), &soundHeap, 0);
}

void WiiSound::SetupRemote(int index) { snd::RemoteSpeakerManager::GetRemoteSpeaker(index).Setup(nullptr); }

void WiiSound::ShutdownRemote(int index) { snd::RemoteSpeakerManager::GetRemoteSpeaker(index).Shutdown(nullptr); }

// Any state other than STATE_AVAILABLE counts as not available.
bool WiiSound::IsRemoteAvailable(int index) {
    return snd::RemoteSpeakerManager::GetRemoteSpeaker(index).GetState() == snd::RemoteSpeaker::STATE_AVAILABLE;
}

bool WiiSound::IsRemoteEnabled(int index) { return snd::RemoteSpeakerManager::GetRemoteSpeaker(index).IsEnabledOutput(); }

void WiiSound::EnableRemote(int index, bool enable) {
    snd::RemoteSpeakerManager::GetRemoteSpeaker(index).EnableOutput(enable);
}

bool WiiSound::IsRemotePlaying(int index) { return snd::RemoteSpeakerManager::GetRemoteSpeaker(index).IsPlaying(); }
