/*
 * Maps each sound effect value to the name of the sound it plays, and plays it through the sound
 * engine. The name table is indexed directly by the effect value. GetSoundEffectName only
 * bounds-checks and reads it. PlaySoundEffect rejects the invalid value, looks the name up and
 * hands it to the engine's singleton. Several effects share one name, so they play the same sound.
 */
#include "Game/Sound/SoundEffect.h"

#include "Library/Sound/SoundEngine.h"

namespace {

// Entries must follow the enum's order, one per value below _ESoundEffectCount, because the effect
// value is the index. The count fixes the size, so a list one entry too long fails to compile. A
// shorter list leaves the trailing entries null, which GetSoundEffectName returns and
// PlaySoundEffect then skips without a sound. ESoundEffectTaskCompleted and ESoundEffectPhoneCall,
// for example, both map to the same name.
const char* const SOUND_EFFECT_NAMES[_ESoundEffectCount] = {
    "WSD_BUTTON_CLICK",  // ESoundEffectSelect
    "WSD_BUTTON_CANCEL",  // ESoundEffectBack
    "WSD_BUTTON_SWITCH",  // ESoundEffectSwitch
    "WSD_MG_COINS_JINGLE",  // ESoundEffectCoins
    "WSD_MG_SAVE_SUCCESS",  // ESoundEffectSavingComplete
    "WSD_FINISH_DIALOG",  // ESoundEffectFinishDialogCue
    "WSD_BG_POSITIVE",  // ESoundEffectPositive01
    "WSD_POSITIVE03",  // ESoundEffectPositive02
    "WSD_MG_POSITIVEFINAL",  // ESoundEffectPositiveFinal
    "WSD_BF_ALERT_ALT",  // ESoundEffectTaskCompleted
    "WSD_MG_UPDATE",  // ESoundEffectEventAdded
    "WSD_BF_ALERT_ALT",  // ESoundEffectPhoneCall
    "WSD_QRB_MAIL",  // ESoundEffectProgress
    "WSD_PLAYER_CRASH_ICE_01",  // ESoundEffectBoatCollisionIce01
    "WSD_PLAYER_CRASH_ICE_01",  // ESoundEffectBoatCollisionIce02
    "WSD_PLAYER_CRASH_METAL_01",  // ESoundEffectBoatCollisionMetal01
    "WSD_PLAYER_CRASH_METAL_01",  // ESoundEffectBoatCollisionMetal02
    "WSD_PLAYER_CRASH_ROCK_01",  // ESoundEffectBoatCollisionRock01
    "WSD_PLAYER_CRASH_ROCK_01",  // ESoundEffectBoatCollisionRock02
    "WSD_PLAYER_CRASH_ROCK_01",  // ESoundEffectBoatCollisionWood01
    "WSD_PLAYER_CRASH_ROCK_01",  // ESoundEffectBoatCollisionWood02
    "WSD_BG_PLAYER_CRASH_01",  // ESoundEffectBoatCollisionWater01
    "WSD_BG_PLAYER_CRASH_02",  // ESoundEffectBoatCollisionWater02
    "WSD_BG_PLAYER_CRASH_03",  // ESoundEffectBoatCollisionWater03
    "WSD_BG_PLAYER_CRASH_01",  // ESoundEffectBoatCollisionWater04
    "WSD_BG_BOAT_IDLE_STEREO",  // ESoundEffectBoatIdleLoop
    "WSD_BG_PLAYER_CRASH_01",  // ESoundEffectBoatStarting
    "WSD_BG_BOAT_DRIVING_STEREO",  // ESoundEffectBoatRunningLoop
    "WSD_BG_PLAYER_CRASH_01",  // ESoundEffectBoatDrowning
    "WSD_MG_POSITIVEFINAL",  // ESoundEffectBoatWon
    "WSD_DOLPHIN_HAPPY0",  // ESoundEffectDolphinHappy0
    "WSD_DOLPHIN_HAPPY1",  // ESoundEffectDolphinHappy1
    "WSD_DOLPHIN_HARMED",  // ESoundEffectDolphinHarmed
    "WSD_ORCA_HAPPY0",  // ESoundEffectOrcaHappy0
    "WSD_ORCA_HAPPY1",  // ESoundEffectOrcaHappy1
    "WSD_ORCA_HARMED",  // ESoundEffectOrcaHarmed
    "WSD_PENGUIN_HAPPY0",  // ESoundEffectPenguinHappy0
    "WSD_PENGUIN_HAPPY1",  // ESoundEffectPenguinHappy1
    "WSD_PENGUIN_HARMED",  // ESoundEffectPenguinHarmed
    "WSD_BEAR_HAPPY0",  // ESoundEffectPolarBearBabyHappy0
    "WSD_BEAR_HAPPY0",  // ESoundEffectPolarBearBabyHappy1
    "WSD_BEAR_HARMED",  // ESoundEffectPolarBearBabyHarmed
    "WSD_PUFFIN_HAPPY0",  // ESoundEffectPuffinHappy0
    "WSD_PUFFIN_HAPPY0",  // ESoundEffectPuffinHappy1
    "WSD_PUFFIN_HAPPY0",  // ESoundEffectPuffinHarmed
    "WSD_SEAGULL_HAPPY0",  // ESoundEffectSeagullHappy0
    "WSD_SEAGULL_HAPPY1",  // ESoundEffectSeagullHappy1
    "WSD_SEAGULL_HARMED",  // ESoundEffectSeagullHarmed
    "WSD_SEAL_HAPPY0",  // ESoundEffectSealHappy0
    "WSD_SEAL_HAPPY1",  // ESoundEffectSealHappy1
    "WSD_SEAL_HARMED",  // ESoundEffectSealHarmed
    "WSD_SD_SONAR",  // ESoundEffectSeaMapSonar
    "WSD_SONAR_CLICK",  // ESoundEffectSeaMapSonarClick
    "WSD_RUBBISH_DROP",  // ESoundEffectCollectRubbishTrashFallen
    "WSD_MG_PAPER_CRUMPLING",  // ESoundEffectCollectRubbishTrashTaken
    "WSD_PINCERS_CLOSE_EMPTY",  // ESoundEffectCollectRubbishNothingTaken
    "WSD_BF_BRUSH_01",  // ESoundEffectCleanAnimalScratching
    "WSD_MG_TRAININGSUCCESS",  // ESoundEffectCleanAnimalDirtRemoved
    "WSD_BF_SWOOSH",  // ESoundEffectCleanShelterSwoosh
    "WSD_BF_PETTING",  // ESoundEffectStrokeScratching
    "WSD_MG_TRAININGSUCCESS",  // ESoundEffectStrokeProgress
    "WSD_DROP_FISH",  // ESoundEffectFeedFishFallen
    "WSD_GRAB_FISH",  // ESoundEffectFeedFishTaken
    "WSD_SKIN_FRICTION",  // ESoundEffectFeedNothingTaken
    "WSD_BUTTON_CANCEL",  // ESoundEffectFeedWrongFishFallen
    "WSD_HEARTBEAT",  // ESoundEffectStethoscopeHeartBeat
    "WSD_BF_SWOOSH",  // ESoundEffectInjectionFillSyringe
    "WSD_BF_BRUSH_01",  // ESoundEffectCleanWoundScratching
    "WSD_MG_TRAININGSUCCESS",  // ESoundEffectCleanWoundDirtRemoved
    "WSD_BF_BRUSH_01",  // ESoundEffectDisinfectWoundScratching
    "WSD_MG_TRAININGSUCCESS",  // ESoundEffectDisinfectWoundDirtRemoved
    "WSD_TYPE",  // ESoundEffectType
    "WSD_BUTTON_CANCEL",  // ESoundEffectTypeDenied
    "WSD_BUTTON_CLICK",  // ESoundEffectWeightTaken
    "WSD_BUTTON_CLICK",  // ESoundEffectWeightDropped
    "WSD_SPLINTER_DROP",  // ESoundEffectRemoveSplinterBucketDrop
    "WSD_MG_TRAININGSUCCESS",  // ESoundEffectRemoveSplinterReward
    "WSD_BUTTON_CANCEL",  // ESoundEffectBacteriaGroupFailed
    "WSD_BF_PETTING",  // ESoundEffectApplyOintmentTube
    "WSD_BF_BRUSH_01",  // ESoundEffectApplyOintmentSpatula
    "WSD_MG_TRAININGSUCCESS",  // ESoundEffectApplyOintmentProgress
    "WSD_BUTTON_CANCEL",  // ESoundEffectAnomalyFailed
    "WSD_MG_TIMER_BEEPS",  // ESoundEffectTimerTicking
};

}  // namespace

// Returns the table entry for an effect from 0 to _ESoundEffectCount - 1 and null for anything
// else, including negative values cast into the type. A caller must handle null before passing the
// name on.
const char* GetSoundEffectName(TSoundEffect effect) {
    if (effect < 0 || effect >= _ESoundEffectCount) {
        return nullptr;
    }
    return SOUND_EFFECT_NAMES[effect];
}

// Plays an effect through the engine with the fixed arguments 1.0f and 0.0f. The invalid value and
// any value outside the table play nothing and report nothing.
void PlaySoundEffect(TSoundEffect effect) {
    // Checked first, so the invalid marker never reaches the lookup, whatever its numeric value
    // is.
    if (effect == ESoundEffectInvalid) {
        return;
    }
    // A null name is skipped here rather than passed to the engine; it comes from an out-of-range
    // value or a missing table entry.
    if (const char* name = GetSoundEffectName(effect)) {
        SoundEngine::Instance()->PlaySfx(name, 1.0f, 0.0f);
    }
}
