#include "Library/Sound/SoundEngine.h"

#include "Library/Sound/wii/WiiSound.h"

bool SoundEngine::Init() {
    isInitalised = true;
    return true;
}

void SoundEngine::Exit() { isInitalised = false; }

void SoundEngine::Update(float seconds) {
    if (!isEnabled) {
        return;
    }
    ++updates;
    SampleManager::Instance()->Update(seconds);
    singleFrameMute = false;
}

void SoundEngine::SingleFrameMute(bool mute) {
    if (!isInitalised || !isEnabled) {
        return;
    }
    singleFrameMute = mute;
    ++updates;
}

void SoundEngine::PlaySfx(const char*, float, float) {}

void SoundEngine::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("SoundEngine", name);
    serializer->SectionEnd();
}

void SampleManager::Init(void*) { WiiSound::Instance()->Init(); }

void SampleManager::Exit() { WiiSound::Instance()->Exit(); }

void SampleManager::Update(float seconds) { WiiSound::Instance()->Update(seconds); }
