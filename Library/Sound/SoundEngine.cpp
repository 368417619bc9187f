#include "Library/Sound/SoundEngine.h"

bool SoundEngine::Init() {
    isInitalised = true;
    return true;
}

void SoundEngine::Exit() { isInitalised = false; }

void SoundEngine::Update(float) {
    if (!isEnabled) {
        return;
    }
    ++updates;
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
