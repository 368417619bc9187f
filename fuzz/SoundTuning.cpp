// The settings file of a sound group: the events of a fixed sound list (a
// repeated name and a nameless event among them) tuned through the group's
// cast, then written back.

#include <string>

#include "Library/Base/AsciiSerializer.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/MemFile.h"
#include "Library/Sound/AudioEventList.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzSound.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

const char LIST[] =
    "\"WSD_BUTTON_CLICK\" \"click\"\n"
    "\"WSD_BG_BOAT_IDLE_STEREO\" \"idle\"\n"
    "\"WSD_FOOTSTEP_GRASS_01\" \"grass\"\n"
    "\"WSD_BUTTON_CLICK\" \"click\"\n"
    "\"\" \"nameless\"\n";

}  // namespace

FUZZ_TARGET(SoundTuning) {
    FuzzHost host;
    host.WriteDisc("common/Sfx/Fuzz.txt", reinterpret_cast<const uint8_t*>(LIST), sizeof(LIST) - 1);
    host.WriteDisc("common/settings/FuzzSfx.txt", data, size);
    StartFuzzSound();
    AudioRegistry::Instance()->Create("Fuzz", "<CP>/settings/FuzzSfx.txt", Cast::GROUP_GAMESTATE);
    CastManager* casts = CastManager::Instance();
    if (Cast* cast = casts->GetCast("FuzzSFX")) {
        casts->LoadSettings(cast, nullptr);
        MemFile* out = MemFile::CreateOwned(4096, 4096);
        {
            AsciiSerializer writer(out, true);
            SoundEngine::Instance()->GetAudioEventList(0)->Serialize(&writer, "SFX");
        }
        FileSystem::Close(out);
    }
    casts->DestroyGroup(Cast::GROUP_GAMESTATE);
    StopFuzzSound();
}
