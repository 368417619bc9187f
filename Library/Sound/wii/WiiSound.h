#pragma once
// The sound library's set-up: the audio hardware, the sound system, a 4 MB
// sound heap, the one sound archive read from disc, one archive player, the
// first remote's speaker and the program's twelve sample slots.
//
// An archive that is missing or refused leaves the sound without archive and
// player: every registration reports its label and no slot plays.

#include "Console/SND.h"
#include "Library/Base/Singleton.h"
#include "Library/Sound/wii/KestrumDvdSoundArchive.h"
#include "Library/Sound/wii/Sample.h"

class WiiSound : public Singleton<WiiSound> {
public:
    static constexpr int MAX_ARCHIVES = 2;
    static constexpr int MAX_PLAYERS = 2;
    static constexpr int SAMPLE_COUNT = 12;
    static constexpr u32 HEAP_SIZE = 0x400000;
    static constexpr const char* ARCHIVE_PATH = "wii/Sound/SoundArchive.brsar";

    struct ArchiveEntry {
        KestrumDvdSoundArchive soundArchive;
        u8* soundArchiveBuffer = nullptr;  // the info block
        u8* labelStringBuffer = nullptr;   // the label strings
    };

    struct PlayerEntry {
        snd::SoundArchivePlayer soundArchivePlayer;
        u8* playerBuffer = nullptr;  // the player's work memory
        u8* streamBuffer = nullptr;  // the player's stream buffer
    };

    ~WiiSound() override { Exit(); }

    void Init();
    // Shuts everything down in the reverse order; safe to call again.
    void Exit();
    // Every slot, then every player.
    void Update(float seconds);
    // The first slot not playing; when all play, the first one-shot is stopped
    // and handed out; null when all twelve loop.
    Sample* FindFreeSample();

    // The new entry's index, or -1 when the archive cannot be opened or is refused.
    int AddArchive(const char* path);
    // The new player's index, or -1 when it cannot be set up.
    int AddPlayer(int archiveIndex);
    void RemovePlayer();
    void RemoveArchive();

    // No range test. The Home-button menu updates every player itself while
    // it is shown.
    PlayerEntry& GetPlayer(int index) { return playerEntries[index]; }
    ArchiveEntry& GetArchive(int index) { return archiveEntries[index]; }
    snd::SoundHeap& GetHeap() { return soundHeap; }
    int GetPlayerCount() const { return playerEntryCount; }
    int GetArchiveCount() const { return archiveEntryCount; }
    Sample& GetSample(int index) { return samples[index]; }

    bool LoadGroup(int playerIndex, const char* groupName);
    bool LoadGroup(int playerIndex, int groupId);
    // Groups are released through heap levels.
    bool UnloadGroup(int, const char*) { return true; }
    bool UnloadGroup(int, int) { return true; }
    int SaveHeap() { return soundHeap.SaveState(); }
    void SetHeapLevel(int level) { soundHeap.LoadState(level); }

    void SetupRemote(int index);
    void ShutdownRemote(int index);
    bool IsRemoteAvailable(int index);
    bool IsRemoteEnabled(int index);
    void EnableRemote(int index, bool enable);
    bool IsRemotePlaying(int index);

private:
    void InitSoundHeap();
    void InitOutputMode();

    ArchiveEntry archiveEntries[MAX_ARCHIVES];
    int archiveEntryCount = 0;
    PlayerEntry playerEntries[MAX_PLAYERS];
    int playerEntryCount = 0;
    snd::SoundHeap soundHeap;
    u8* heapBuffer = nullptr;
    Sample samples[SAMPLE_COUNT];
};
