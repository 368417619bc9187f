#pragma once
// Host controls and inspection of the sound library stand-in, for tests and
// the executable; the program's libraries call only Console/SND.h.

#include <string>
#include <vector>

#include "Console/OS.h"
#include "Console/SND.h"

namespace snd {

// The newest records the logs keep.
constexpr size_t HOST_SND_LOG_CAPACITY = 1024;

enum HostSoundEventType {
    HOST_SND_EVENT_START = 0,
    HOST_SND_EVENT_STOP,    // stopped by the program, or by a shut-down or an unloaded group
    HOST_SND_EVENT_END,     // a one-shot ran its length
    HOST_SND_EVENT_PAUSE,
    HOST_SND_EVENT_RESUME,
};

struct HostSoundEvent {
    HostSoundEventType type;
    u32 id;
    std::string label;
    OSTime time;     // console clock
    int fadeFrames;  // as the call gave it
};

struct HostStartedSound {
    std::string label;
    u32 id;
    u8 kind;  // SoundArchive::SOUND_KIND_*
};

// A sound that plays now.
struct HostLiveSound {
    const SoundHandle* handle;  // null once it plays without one
    std::string label;
    u32 id;
    u8 kind;
    bool loop;
    float volume;
    float pitch;
    float pan;
    int outputLine;
    int playerPriority;
    bool paused;
    OSTime elapsed;  // within the current pass
    u64 streamBytesRead;
};

// Every sound started since the reset (the newest HOST_SND_LOG_CAPACITY), in order.
std::vector<HostStartedSound> HostSNDGetStartedSounds();
std::vector<HostSoundEvent> HostSNDGetEvents();
void HostSNDClearLogs();
// The live sounds of every set-up player, in order of set-up and slot.
std::vector<HostLiveSound> HostSNDGetLiveSounds();
// The sound a handle holds; false when it holds none.
bool HostSNDGetSoundState(const SoundHandle& handle, HostLiveSound* state);
// Labels of the player's loaded groups, oldest first.
std::vector<std::string> HostSNDGetLoadedGroups(const SoundArchivePlayer& player);
// The updates since the player was made.
u32 HostSNDGetUpdateCount(const SoundArchivePlayer& player);

// The output mode the mixer starts with at AXInit (stereo by default).
void HostSNDSetStartOutputMode(OutputMode mode);
// Whatever state a speaker should report, as a remote's problems would.
void HostSNDSetRemoteSpeakerState(int index, s32 state);
// The next group load fails as if the disc could not be read.
void HostSNDFailNextGroupLoad();
// AIInit and AXInit ran and AXQuit has not.
bool HostSNDIsAudioRunning();
void HostSNDGetThreadPriorities(s32& soundThread, s32& dvdThread);

// Logs, output mode, speakers, failures and the sound system back to their
// start. Players and heaps belong to their owners and stay.
void HostResetSND();

}  // namespace snd
