#pragma once
// The sound stack of the sound-file targets as the program starts it, on a
// disc without a sound archive: the back end runs silent, and every sample
// registration is refused with its label.

#include "Library/File/FileSystem.h"
#include "Library/Sound/AudioRegistry.h"
#include "Library/Sound/MusicPlayer.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/wii/SampleManager.h"

inline void StartFuzzSound() {
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    SampleManager::Instance()->Init(nullptr);
    SoundEngine::Instance()->Init();
}

// In the program's order of shut-down.
inline void StopFuzzSound() {
    AudioRegistry::Instance()->Exit();
    MusicPlayer::Instance()->Exit();
    SoundEngine::Instance()->Exit();
    SampleManager::Instance()->Exit();
}
