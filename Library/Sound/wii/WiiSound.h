#pragma once
// The sound library's set-up: its archive players (and, with the sound layer,
// the sound heap, the sound archive, the remote speaker and the sample slots).
//
// Least version for the Home-button menu: one archive player, set up by Init
// and updated every frame; while the menu is shown the menu updates the
// players itself. Reading the sound archive, the heap and the samples come
// with the sound layer.

#include "Console/SND.h"
#include "Library/Base/Singleton.h"

class WiiSound : public Singleton<WiiSound> {
public:
    static constexpr int MAX_PLAYERS = 2;

    struct PlayerEntry {
        snd::SoundArchivePlayer soundArchivePlayer;
    };

    ~WiiSound() override { Exit(); }

    // Sets up the one player of the program.
    bool Init();
    // Removes every player, newest first.
    void Exit();
    void Update(float seconds);
    // The next player entry over that archive; -1 when both entries are in use.
    int AddPlayer(int archiveIndex);
    // Removes the newest player.
    void RemovePlayer();
    // No range test: callers stay below GetPlayerCount().
    PlayerEntry& GetPlayer(int index) { return playerEntries[index]; }
    int GetPlayerCount() const { return playerEntryCount; }

private:
    PlayerEntry playerEntries[MAX_PLAYERS];
    int playerEntryCount = 0;
};
