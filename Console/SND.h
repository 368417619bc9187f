#pragma once
// The sound library's archive player, as a stand-in: what the program asks of
// it so far. A player is set up over a sound archive and must be updated once
// a frame (its sounds advance only then); nothing is heard, the updates are
// counted.
//
// Least version for the Home-button menu, which updates the players itself
// while it is shown; the rest of the sound library (archives, sound handles,
// the sound heap, the remote speaker) comes with the sound layer.

#include "Console/Types.h"

namespace snd {

class SoundArchivePlayer {
public:
    void Update() { ++updateCount; }

private:
    friend u32 HostSNDGetUpdateCount(const SoundArchivePlayer& player);
    u32 updateCount = 0;
};

}  // namespace snd
