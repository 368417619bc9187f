/*
 * Scales a music stream's volume by its sound group's setting; while muted, the attached sound is
 * silenced and paused, and Pause records the program's own pause so that unmuting resumes only a
 * stream the program did not pause.
 */
#include "Library/Sound/wii/AudioStream.h"

#include "Library/Sound/SoundEngine.h"

AudioStream::AudioStream(u32 id) : streamSoundHandle(&soundHandle) {
    SetId(id);
    priority = 100;
}

AudioStream::~AudioStream() { streamSoundHandle.DetachSound(); }

void AudioStream::SetVolume(float value) {
    seqVol = value;
    // Example: 0.5 with a group volume of 0.8 gives 0.4.
    const float effective = value * SoundEngine::Instance()->GetGroupSettings(group).volume;
    snd::BasicSound* sound = soundHandle.detail_GetAttachedSound();
    if (sound) {
        sound->SetVolume(effective, 0);
    }
    if (!IsMuted()) {
        if (sound) {
            sound->SetVolume(effective, 0);
            if (sound->IsPause() && !paused) {
                sound->Pause(false, 0);
            }
        }
    } else if (sound) {
        // `paused` stays as the program left it: the stream resumes on its
        // own once the menu closes or the mute ends.
        sound->SetVolume(0.0f, 0);
        if (!sound->IsPause()) {
            sound->Pause(true, 0);
        }
    }
}

void AudioStream::Pause(bool pause, float fadeTime) {
    paused = pause;
    if (snd::BasicSound* sound = soundHandle.detail_GetAttachedSound()) {
        // The fade time in seconds is multiplied by 30: 0.5 seconds becomes 15.
        sound->Pause(pause, static_cast<int>(30.0f * fadeTime));
    }
}
