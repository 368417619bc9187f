#pragma once
// A music stream of the sound archive: a sample in a sound group of the
// sound engine (group 0, the music), paused by the program or by a mute.

#include "Library/Sound/wii/Sample.h"

class AudioStream : public Sample {
public:
    explicit AudioStream(u32 id);
    ~AudioStream() override;

    // The volume times the group's volume; while the Home-button menu is
    // shown or a frame is muted the stream is silent and paused, and it
    // resumes by itself afterwards unless the program paused it.
    void SetVolume(float value) override;
    virtual void Reset() {}

    // Pauses (or resumes) with a fade of the time given, in seconds.
    void Pause(bool pause, float fadeTime);
    bool IsPaused() const { return paused; }

    snd::StrmSoundHandle streamSoundHandle;
    int group = 0;
    bool paused = false;
};
