// The sound archive: the sound back end's start on an archive at the
// program's path (the header, the info and label blocks, the player's
// buffers), then groups loaded into the sound heap and sounds started and
// played for a while, so that group windows, the archive's streams and an
// external stream file beside it are read. At most MAX_ITEMS groups and
// sounds are played, keeping each input fast; the reader checks every
// record when it accepts the info block.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "Library/Sound/wii/WiiSound.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

constexpr u32 MAX_ITEMS = 32;
// The sample disc's external stream, so that seeds naming it find it.
constexpr const char* EXTERNAL_STREAM = "wii/Sound/STRM_KORVAL_SEA.stream";
constexpr size_t EXTERNAL_STREAM_SIZE = 4000;

}  // namespace

FUZZ_TARGET(SoundArchive) {
    FuzzHost host;
    host.WriteDisc(WiiSound::ARCHIVE_PATH, data, size);
    const std::vector<uint8_t> external(EXTERNAL_STREAM_SIZE, 0x5A);
    host.WriteDisc(EXTERNAL_STREAM, external.data(), external.size());

    WiiSound* sound = WiiSound::Instance();
    sound->Init();
    if (sound->GetPlayerCount() == 0) {
        return;
    }
    const KestrumDvdSoundArchive& archive = sound->GetArchive(0).soundArchive;
    snd::SoundArchivePlayer& player = sound->GetPlayer(0).soundArchivePlayer;
    const u32 groups = std::min(archive.GetGroupCount(), MAX_ITEMS);
    for (u32 group = 0; group < groups; ++group) {
        archive.GetGroupLabelString(group);
        sound->LoadGroup(0, static_cast<int>(group));
    }
    const u32 sounds = std::min(archive.GetSoundCount(), MAX_ITEMS);
    for (u32 id = 0; id < sounds; ++id) {
        if (const char* label = archive.GetSoundLabelString(id)) {
            archive.ConvertLabelStringToSoundId(label);
        }
        snd::SoundHandle handle;
        if (player.detail_StartSound(&handle, id, nullptr) != snd::SoundStartable::START_SUCCESS) {
            continue;
        }
        for (int update = 0; update < 3; ++update) {
            HostAdvanceClock(OSSecondsToTicks(0.4));
            player.Update();
        }
        if (snd::BasicSound* playing = handle.detail_GetAttachedSound()) {
            playing->Stop(0);
        }
    }
}
