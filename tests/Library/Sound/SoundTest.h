#pragma once
// Engine tests of the console sound back end: a disc of their own with a
// sound archive at the program's path, and frames that move the console's
// clock and update the sound engine as the main loop does.

#include <string>
#include <vector>

#include "Console/Host/OSHost.h"
#include "Console/Host/SNDHost.h"
#include "Console/OS.h"
#include "DiscTest.h"
#include "Library/Platform/wii/HomeButton.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/wii/AudioStream.h"
#include "Library/Sound/wii/SampleManager.h"
#include "Library/Sound/wii/WiiSound.h"
#include "tools/writers/SoundArchiveWriter.h"

class SoundTest : public DiscTest {
protected:
    static constexpr double FRAME = 1.0 / 30.0;

    // Sounds of every kind: one-shot and looping waves in two groups, a wave
    // in no group, streams in the archive (looping and not) and in a file.
    static SoundArchiveWriter StandardArchive() {
        SoundArchiveWriter writer;
        writer.AddWave("WSD_BUTTON_CLICK", 150)
            .AddWave("WSD_SEAL_HAPPY0", 600)
            .AddWave("WSD_BG_BOAT_IDLE_STEREO", 2000, true)
            .AddWave("WSD_FOOTSTEP_GRASS_01", 250)
            .AddWave("WSD_UNGROUPED", 100)
            .AddStream("STRM_KORVAL_INTRO", 2000, true, 4000)
            .AddStream("STRM_JINGLE", 1000, false, 3200)
            .AddStream("STRM_KORVAL_SEA", 1000, true, 4000, "STRM_KORVAL_SEA.stream")
            .AddGroup("Shared", {"WSD_BUTTON_CLICK", "WSD_SEAL_HAPPY0", "WSD_BG_BOAT_IDLE_STEREO"})
            .AddGroup("Movement", {"WSD_FOOTSTEP_GRASS_01"});
        return writer;
    }

    // The archive (and its external files) where the program looks for it.
    void WriteArchive(const SoundArchiveWriter& writer) {
        disc.Write(WiiSound::ARCHIVE_PATH, writer.Write());
        for (const auto& [name, bytes] : writer.ExternalFiles()) {
            disc.Write("wii/Sound/" + name, bytes);
        }
    }

    // The archive, then the back end's start as the main program does it.
    void Start(const SoundArchiveWriter& writer = StandardArchive()) {
        WriteArchive(writer);
        ASSERT_TRUE(Samples()->Init(nullptr));
    }

    // One frame of the main loop: the clock moves on, the engine updates, and
    // while the Home-button menu is shown the menu updates the players too.
    void Frame(double seconds = FRAME) {
        HostAdvanceClock(OSSecondsToTicks(seconds));
        Engine()->Update(static_cast<float>(seconds));
        if (HomeButton::HasInstance() && HomeButton::Instance()->IsShown()) {
            HomeButton::Instance()->Update(static_cast<float>(seconds));
        }
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    // The live sound a handle holds; a default record when none.
    static snd::HostLiveSound Live(const snd::SoundHandle& handle) {
        snd::HostLiveSound live{};
        snd::HostSNDGetSoundState(handle, &live);
        return live;
    }

    // The events of the stand-in's log as "type label" texts.
    static std::vector<std::string> EventTexts() {
        static const char* const NAMES[] = {"start", "stop", "end", "pause", "resume"};
        std::vector<std::string> texts;
        for (const snd::HostSoundEvent& event : snd::HostSNDGetEvents()) {
            texts.push_back(std::string(NAMES[event.type]) + " " + event.label);
        }
        return texts;
    }

    static SoundEngine* Engine() { return SoundEngine::Instance(); }
    static SampleManager* Samples() { return SampleManager::Instance(); }
    static WiiSound* Sound() { return WiiSound::Instance(); }
    static snd::SoundArchivePlayer& Player() { return Sound()->GetPlayer(0).soundArchivePlayer; }
    static u32 IdOf(const char* label) {
        return Sound()->GetArchive(0).soundArchive.ConvertLabelStringToSoundId(label);
    }
};
