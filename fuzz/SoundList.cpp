// Sound lists: a group's list read by the audio registry into an event list
// of the sound engine with a sample registration per event, every event
// played by name, the group unloaded again.

#include "Library/Base/Cast.h"
#include "Library/Sound/AudioEvent.h"
#include "Library/Sound/AudioEventList.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzSound.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(SoundList) {
    FuzzHost host;
    host.WriteDisc("common/Sfx/Fuzz.txt", data, size);
    StartFuzzSound();
    SoundEngine* engine = SoundEngine::Instance();
    AudioRegistry::Instance()->Create("Fuzz", "<CP>/settings/FuzzSfx.txt", Cast::GROUP_GAMESTATE);
    if (engine->GetAudioEventListCount() == 1) {
        const AudioEventList* list = engine->GetAudioEventList(0);
        for (int i = 0; i < list->GetCount(); ++i) {
            engine->PlaySfx(list->GetAudioEvent(i)->GetName(), 1.0f, 0.0f);
        }
        engine->Update(1.0f / 30.0f);
    }
    StopFuzzSound();
}
