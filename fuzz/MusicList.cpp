// The music list: read into the music player's mapping, then names it may
// hold switched to and faded.

#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzSound.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(MusicList) {
    FuzzHost host;
    host.WriteDisc("common/Sfx/music.txt", data, size);
    StartFuzzSound();
    MusicPlayer* music = MusicPlayer::Instance();
    music->LoadMapping("<CP>/Sfx/music.txt");
    for (const char* name : {"STRM_KORVAL_INTRO", "STRM_KORVAL_SEA", ""}) {
        music->Switch(name, true);
        music->Update(3.0f);
    }
    StopFuzzSound();
}
