#pragma once
// The sound singleton and its settings object in the cast "misc".
//
// What the frame loop, the main program and the console back end need is here
// (enabling, the single-frame mute, start and stop, the settings of the five
// sound groups); voices, events and the rest of the engine come with the
// sound layer's front end.

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

class SoundEngine : public Singleton<SoundEngine>, public Object {
public:
    static constexpr int GROUP_COUNT = 5;

    // Volume, pitch and pan of one sound group: group 0 carries the music,
    // groups 1 to 4 the sound effects.
    class GroupSettings : public Object {
    public:
        void Serialize(Serializer* serializer, const char* name) override;

        float volume = 0.0f;
        float pitch = 1.0f;
        float pan = 0.0f;
    };

    bool Init();
    void Exit();
    void Update(float seconds);
    // Mutes every sample and the music for this frame and the next update.
    void SingleFrameMute(bool mute);
    // Fire and forget; nothing plays without the sound archive.
    void PlaySfx(const char* name, float volume, float pan);
    void Serialize(Serializer* serializer, const char* name) override;
    // No range test: 0 to GROUP_COUNT - 1.
    const GroupSettings& GetGroupSettings(int group) const { return groupSettings[group]; }
    GroupSettings& GetGroupSettings(int group) { return groupSettings[group]; }

    bool isInitalised = false;
    bool isEnabled = true;
    bool iSingleFrameMute = false;
    GroupSettings groupSettings[GROUP_COUNT];
};
