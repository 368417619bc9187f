/*
 * Reads or writes the tunable fields in an "AudioEvent" section named after the event; waveId and
 * soundGroup are left out, so a settings file cannot change them.
 */
#include "Library/Sound/AudioEvent.h"

void AudioEvent::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("AudioEvent", name);
    serializer->Update("isLooping", &isLooping);
    serializer->Update("volume", &volume);
    serializer->Update("volumeVariation", &volumeVariation);
    serializer->Update("pitch", &pitch);
    serializer->Update("pitchVariation", &pitchVariation);
    serializer->Update("priority", &priority);
    serializer->Update("minDistance", &minDistance);
    serializer->Update("maxDistance", &maxDistance);
    serializer->Update("playRemote", &playRemote);
    serializer->SectionEnd();
}
