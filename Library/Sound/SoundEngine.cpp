#include "Library/Sound/SoundEngine.h"

#include "Library/Base/String.h"
#include "Library/Sound/wii/SampleManager.h"

bool SoundEngine::Init() {
    isInitalised = true;
    return true;
}

void SoundEngine::Exit() { isInitalised = false; }

void SoundEngine::Update(float seconds) {
    if (!isEnabled) {
        return;
    }
    SampleManager::Instance()->Update(seconds);
    iSingleFrameMute = false;
}

void SoundEngine::SingleFrameMute(bool mute) {
    if (!isInitalised || !isEnabled) {
        return;
    }
    iSingleFrameMute = mute;
    if (mute) {
        // Silences every sample now; the next regular update runs muted too.
        Update(0.0f);
        iSingleFrameMute = true;
    }
}

void SoundEngine::PlaySfx(const char*, float, float) {}

void SoundEngine::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("SoundEngine", name);
    serializer->SectionEnd();
}

void SoundEngine::GroupSettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GroupSettings", name);
    serializer->Update("volume", &volume);
    serializer->Update("pitch", &pitch);
    serializer->Update("pan", &pan);
    serializer->SectionEnd();
}
