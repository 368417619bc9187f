/*
 * Holds the player's settings that sit outside the profiles and moves them through a SaveGame in
 * three named sections. ProcessLoadSave uses the same calls for reading and writing, and only
 * after a read without error does it correct the values. GetValues and SetValues copy the seven
 * saved fields out and back in one step. UseShadows combines the quality level with a capability
 * query to the graphics manager.
 */
#include "Game/GameSettings.h"

#include "Game/SaveGame/SaveGame.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Main/CommonSettings.h"

namespace {

// Indexed directly by the GroundType value, so the order of the names must follow the enum;
// GetGroundName checks the range before indexing.
const char* const GROUND_NAMES[GROUND_COUNT] = {
    "Undefined", "Grass", "Dirt", "Mud", "Stone", "Wood", "Water", "Gravel", "Water2",
};

// NaN counts as silence.
float ClampVolume(float volume) {
    // Written as a negated comparison because every comparison with NaN is false, so NaN takes
    // this branch: NaN and -0.5 give 0, 1.3 gives 1, 0.4 stays.
    if (!(volume >= 0.0f)) {
        return 0.0f;
    }
    return volume > 1.0f ? 1.0f : volume;
}

}  // namespace

// These two get their start values only here, because Reset leaves them as they are.
GameSettings::GameSettings() : activeProfile(-1), useAltRidingControls(false) { Reset(); }

GameSettings::~GameSettings() = default;

void GameSettings::Reset() {
    volumeMusic = 1.0f;
    volumeSfx = 1.0f;
    isAlwaysShowFirstMessageEnabled = false;
    // The display mode follows whatever screen size the common settings hold at the time of the
    // call.
    const CommonSettings* common = CommonSettings::Instance();
    displayModeWidth = common->screenWidth;
    displayModeHeight = common->screenHeight;
    graphicsQuality = GRAPHICS_QUALITY_MAX;
}

void GameSettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameSettings", name);
    serializer->SectionEnd();
}

void GameSettings::ProcessLoadSave(SaveGame& save) {
    // The order of the Update calls inside each section is the file layout in both directions, so
    // moving or inserting a field changes the format of every settings file.
    save.BeginSection("Volumes");
    save.Update(&volumeMusic);
    save.Update(&volumeSfx);
    save.EndSection();
    save.BeginSection("Game");
    save.Update(&isAlwaysShowFirstMessageEnabled);
    save.Update(&useAltRidingControls);
    save.EndSection();
    save.BeginSection("Graphics");
    save.Update(&displayModeWidth);
    save.Update(&displayModeHeight);
    save.Update(&graphicsQuality);
    save.EndSection();
    // Writing needs no correction, and after a failed read the fields may be partly loaded; a
    // caller can put back a GetValues copy with SetValues.
    if (!save.IsReading() || save.WasError()) {
        return;
    }
    volumeMusic = ClampVolume(volumeMusic);
    volumeSfx = ClampVolume(volumeSfx);
    // Out-of-range values are pinned to the nearer end: 5 becomes 2 and -1 becomes 0.
    if (graphicsQuality < 0 || graphicsQuality > GRAPHICS_QUALITY_MAX) {
        graphicsQuality = graphicsQuality < 0 ? 0 : GRAPHICS_QUALITY_MAX;
    }
    CommonSettings* common = CommonSettings::Instance();
    // Any mismatch in either dimension replaces both with the current screen size, so the stored
    // mode always matches the screen after a read.
    if (displayModeWidth != common->screenWidth || displayModeHeight != common->screenHeight) {
        Warning("GameSettings: display mode %d x %d ignored, the screen is %d x %d", displayModeWidth,
                displayModeHeight, common->screenWidth, common->screenHeight);
        displayModeWidth = common->screenWidth;
        displayModeHeight = common->screenHeight;
    }
}

GameSettings::Values GameSettings::GetValues() const {
    return {volumeMusic, volumeSfx, displayModeWidth, displayModeHeight, graphicsQuality,
            isAlwaysShowFirstMessageEnabled, useAltRidingControls};
}

void GameSettings::SetValues(const Values& values) {
    volumeMusic = values.volumeMusic;
    volumeSfx = values.volumeSfx;
    displayModeWidth = values.displayModeWidth;
    displayModeHeight = values.displayModeHeight;
    graphicsQuality = values.graphicsQuality;
    isAlwaysShowFirstMessageEnabled = values.isAlwaysShowFirstMessageEnabled;
    useAltRidingControls = values.useAltRidingControls;
}

const char* GameSettings::GetGroundName(GroundType ground) const {
    if (ground < 0 || ground >= GROUND_COUNT) {
        return nullptr;
    }
    return GROUND_NAMES[ground];
}

bool GameSettings::UseShadows() const {
    if (graphicsQuality == 0) {
        return false;
    }
    // The constant is turned into the enum to query the device, then compared with the minimum: a
    // device reporting 8 gives shadows at quality 1 or 2, one reporting 2 gives none.
    const auto capability = static_cast<GraphicsManager::Capability>(SHADOW_CAPABILITY);
    return GraphicsManager::Instance()->GetCapabilityInt(capability) >= SHADOW_CAPABILITY_MIN;
}
