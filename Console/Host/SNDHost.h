#pragma once
// Host controls and inspection of the sound library stand-in, for tests and
// the executable; the program's libraries call only Console/SND.h.

#include "Console/SND.h"

namespace snd {

// The updates since the player was made.
inline u32 HostSNDGetUpdateCount(const SoundArchivePlayer& player) { return player.updateCount; }

}  // namespace snd
