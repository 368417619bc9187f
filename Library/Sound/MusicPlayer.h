#pragma once
// The music of the game: one stream of the sound archive at a time, named
// through the music list. What is here is what start-up and the loading
// screen call (the list's file, the loading pause); playing, fading and the
// volumes come with the sound layer's front end, which completes this class.

#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class MusicPlayer : public Singleton<MusicPlayer> {
public:
    // Remembers the music list ("<CP>/Sfx/music.txt"); a missing list is
    // reported with a warning.
    void LoadMapping(const char* fileName);
    // The loading screen's pause.
    void Pause(bool pause) { isPaused = pause; }
    void Exit();

    bool IsPaused() const { return isPaused; }
    const String& GetMappingFile() const { return mappingFile; }

private:
    String mappingFile;
    bool isPaused = false;
};
