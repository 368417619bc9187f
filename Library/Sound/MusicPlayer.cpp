/*
 * Keeps a table from music name to stream label and at most one live stream. Play replaces the
 * stream at once; FadeIn and FadeOut set a state that Update advances every frame, and a pending
 * next piece starts when a fade-out reaches zero volume.
 */
#include "Library/Sound/MusicPlayer.h"

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Math/MathUtil.h"
#include "Library/Sound/SoundListReader.h"
#include "Library/Sound/wii/AudioStream.h"
#include "Library/Sound/wii/SampleManager.h"

void MusicPlayer::LoadMapping(const char* fileName) {
    // Cleared first, so a missing file leaves an empty table.
    mapping.Clear();
    File* file = FileSystem::Instance()->Open(fileName, "r", FileSystem::OPEN_STANDARD);
    if (!file) {
        return;
    }
    SoundListReader reader(file, fileName);
    String name;
    while (reader.Next(name)) {
        // The stream column only has to be there: the label is the name.
        mapping.Add(name, name);
    }
    FileSystem::Close(file);
}

bool MusicPlayer::Contains(const char* name) const { return mapping.Contains(String(name)); }

void MusicPlayer::Play(const char* musicStreamName, bool shouldLoop) {
    // A copy: the name may be the player's own next piece.
    const String name(musicStreamName);
    const String* label = mapping.Get(name);
    if (!label) {
        OSReport("Error: music could not be found to start play %s\n", name.CStr());
        return;
    }
    const String streamLabel(*label);
    if (musicStream) {
        // The old stream is stopped and destroyed before the new one is created, so only one
        // exists at a time.
        Stop();
    }
    musicStream = SampleManager::Instance()->CreateAudioStream(streamLabel);
    // The old stream is already gone here: musicStream stays null, currentMusic keeps the old name
    // and IsPlaying returns false.
    if (!musicStream) {
        Error("MusicPlayer::Play: Failed to create audio stream <%s>!\n", streamLabel.CStr());
        return;
    }
    currentMusic = name;
    volume = 1.0f;
    playState = PLAYSTATE_STEADY;
    musicStream->Reset();
    musicStream->SetVolume(STREAM_VOLUME * volume);
    musicStream->Play(shouldLoop);
    musicStream->SetVolume(STREAM_VOLUME * volume);
    // The play position counts from the start of this piece.
    playPosition = 0.0f;
}

void MusicPlayer::Switch(const char* musicStreamName, bool shouldLoop) {
    if (!IsPlaying()) {
        Play(musicStreamName, shouldLoop);
        return;
    }
    // Another piece while playing unpaused fades the current one out at 0.4 per second, from 1 to
    // 0 in 2.5 s.
    if (currentMusic.Compare(musicStreamName) != 0) {
        if (!musicStream->IsPaused()) {
            FadeOut(SWITCH_FADE_SPEED);
            nextMusic = musicStreamName;
            nextLoop = shouldLoop;
        } else {
            // Under the loading screen: the new piece waits, paused, at full volume.
            Play(musicStreamName, shouldLoop);
            Pause(true);
        }
        return;
    }
    // The same piece drops any pending change.
    nextMusic.Clear();
    if (playState == PLAYSTATE_FADING_OUT) {
        // Back up from wherever the volume is.
        playState = PLAYSTATE_FADING_IN;
    }
}

void MusicPlayer::Stop() {
    if (musicStream) {
        musicStream->Stop();
        SampleManager::Instance()->DestroyAudioStream(musicStream);
        musicStream = nullptr;
    }
    playPosition = 0.0f;
}

void MusicPlayer::Pause(bool pause) {
    if (musicStream) {
        musicStream->Pause(pause, 0.0f);
    }
}

void MusicPlayer::FadeIn(float speed) {
    if (musicStream) {
        fadeSpeed = speed;
        volume = 0.0f;
        musicStream->SetVolume(STREAM_VOLUME * volume);
        playState = PLAYSTATE_FADING_IN;
    }
}

void MusicPlayer::FadeOut(float speed) {
    if (musicStream) {
        fadeSpeed = speed;
        playState = PLAYSTATE_FADING_OUT;
    }
}

void MusicPlayer::ApplyFadeVolume() {
    if (musicStream) {
        musicStream->SetVolume(Math::Clamp(STREAM_VOLUME * volume, 0.0f, STREAM_VOLUME));
    }
}

void MusicPlayer::Update(float seconds) {
    // Advanced even without a stream; hasLooped is reset every frame.
    playPosition += seconds;
    hasLooped = false;
    if (!musicStream) {
        return;
    }
    switch (playState) {
        case PLAYSTATE_FADING_IN:
            // For volume 0.5, 0.5 s and speed 0.4, the volume becomes 0.7.
            volume += seconds * fadeSpeed;
            if (volume > 1.0f) {
                volume = 1.0f;
            }
            ApplyFadeVolume();
            break;
        case PLAYSTATE_FADING_OUT:
            volume -= seconds * fadeSpeed;
            if (volume < 0.0f) {
                // Play then sets the volume to 1, and FadeIn sets it back to 0 and switches to
                // fading in.
                volume = 0.0f;
                if (!nextMusic.IsEmpty()) {
                    // The fade-in runs at the fade-out's speed. A piece that
                    // cannot be played leaves the old one to fade back in.
                    const String next(nextMusic);
                    Play(next, nextLoop);
                    nextMusic.Clear();
                    FadeIn(fadeSpeed);
                }
            }
            ApplyFadeVolume();
            break;
        default:
            // A steady stream is set to the full STREAM_VOLUME each frame.
            musicStream->SetVolume(STREAM_VOLUME);
            break;
    }
}

bool MusicPlayer::IsPlaying() const { return musicStream && musicStream->IsPlaying(); }

bool MusicPlayer::HasLooped() const { return musicStream && musicStream->HasLooped(); }

void MusicPlayer::UpdateVolume() {
    if (musicStream) {
        musicStream->SetVolume(STREAM_VOLUME);
    }
}

void MusicPlayer::Exit() {
    // The stream is stopped before the table is disposed.
    Stop();
    mapping.Dispose();
}
