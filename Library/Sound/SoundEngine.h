#pragma once
// The sound singleton and its settings object in the cast "misc".
//
// What the frame loop and the main program need is here (enabling, the
// single-frame mute, start and stop); voices, events and the sound archive
// come with the rest of the sound engine.

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

class SoundEngine : public Singleton<SoundEngine>, public Object {
public:
    bool Init();
    void Exit();
    void Update(float seconds);
    // Mutes the output for the current frame.
    void SingleFrameMute(bool mute);
    // Fire and forget; nothing plays without the sound archive.
    void PlaySfx(const char* name, float volume, float pan);
    void Serialize(Serializer* serializer, const char* name) override;

    bool isEnabled = true;
    bool isInitalised = false;
    bool singleFrameMute = false;
    int updates = 0;
};

class MusicPlayer : public Singleton<MusicPlayer> {
public:
    void Exit() {}
};

// Starts and stops the sound library's set-up (WiiSound); the samples come
// with the rest of the sound layer.
class SampleManager : public Singleton<SampleManager> {
public:
    void Init(void* handle);
    void Exit();
    void Update(float seconds);
};
