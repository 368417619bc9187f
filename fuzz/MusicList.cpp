// The music list: read into the music player's mapping, then every name it
// may hold played (the back end runs silent, without an archive).

#include "Library/File/FileSystem.h"
#include "Library/Sound/MusicPlayer.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/wii/SampleManager.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(MusicList) {
    FuzzHost host;
    host.WriteDisc("common/Sfx/music.txt", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    SampleManager::Instance()->Init(nullptr);
    SoundEngine::Instance()->Init();
    MusicPlayer* music = MusicPlayer::Instance();
    music->LoadMapping("<CP>/Sfx/music.txt");
    for (const char* name : {"STRM_KORVAL_INTRO", "STRM_KORVAL_SEA", ""}) {
        music->Switch(name, true);
        music->Update(3.0f);
    }
    music->Exit();
    SoundEngine::Instance()->Exit();
    SampleManager::Instance()->Exit();
}
