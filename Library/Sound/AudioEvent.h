#pragma once
// The settings of one sound event, named after its label in the sound archive
// ("WSD_BUTTON_CLICK"). A sound list names the events of a group; the group's
// settings file may then tune each of them.

#include "Library/Base/Object.h"

class AudioEvent : public Object {
public:
    AudioEvent() = default;
    AudioEvent(const AudioEvent&) = default;
    AudioEvent& operator=(const AudioEvent&) = default;
    ~AudioEvent() override = default;

    void Serialize(Serializer* serializer, const char* name) override;

    int waveId = -1;  // kept for the copy; the console back end plays by label
    bool isLooping = false;
    float volume = 1.0f;
    float volumeVariation = 0.0f;  // random ± range added to the volume
    float pitch = 1.0f;
    float pitchVariation = 0.0f;   // random ± range added to the pitch
    float priority = 0.5f;         // kept; the back end has a priority of its own
    float minDistance = 0.0f;      // kept; 3D plays fall off with distance alone
    float maxDistance = 20.0f;     // likewise
    int soundGroup = 1;            // the engine's group settings; set by code only
    bool playRemote = false;       // plays on the first remote's speaker
};
