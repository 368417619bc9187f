#include "Library/Sound/MusicPlayer.h"

#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"

void MusicPlayer::LoadMapping(const char* fileName) {
    mappingFile = fileName ? fileName : "";
    if (!FileSystem::Instance()->FileExists(mappingFile.CStr())) {
        Warning("MusicPlayer::LoadMapping: no music list %s\n", mappingFile.CStr());
    }
}

void MusicPlayer::Exit() {
    mappingFile.Clear();
    isPaused = false;
}
