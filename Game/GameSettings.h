#pragma once
// The player's options that live outside the save profiles: volumes, two
// game options, the display mode and the graphics quality (the content of
// "settings.sav"), and the profile in use. The member "Game Settings" of the
// cast "global"; the settings text configures nothing in it.

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"
#include "Library/Terrain/GroundType.h"

class SaveGame;

class GameSettings : public Singleton<GameSettings>, public Object {
public:
    static constexpr int GRAPHICS_QUALITY_MAX = 2;
    static constexpr int SHADOW_SIZE = 256;
    // The render device's count of texture stages, and the least that shadows need.
    static constexpr int SHADOW_CAPABILITY = 12;
    static constexpr int SHADOW_CAPABILITY_MIN = 4;

    GameSettings();
    ~GameSettings() override;

    // Volumes 1, no first-message option, the common settings' screen size,
    // quality 2. The riding controls and the profile in use stay.
    void Reset();
    // An empty section "GameSettings".
    void Serialize(Serializer* serializer, const char* name) override;
    // Sections "Volumes", "Game" and "Graphics". A clean read clamps the
    // volumes to 0..1 and the quality to 0..2; its display mode is taken only
    // when it equals the current screen size (a file never resizes the screen).
    void ProcessLoadSave(SaveGame& save);

    // The saved fields, kept and put back around a read that may fail.
    struct Values {
        float volumeMusic;
        float volumeSfx;
        int displayModeWidth;
        int displayModeHeight;
        int graphicsQuality;
        bool isAlwaysShowFirstMessageEnabled;
        bool useAltRidingControls;
    };
    Values GetValues() const;
    void SetValues(const Values& values);

    // Null for a value outside the table.
    const char* GetGroundName(GroundType ground) const;
    // Quality above 0 and a device with enough texture stages.
    bool UseShadows() const;
    int GetShadowSize() const { return SHADOW_SIZE; }

    // Read and written directly by the menus and the save-game manager.
    int activeProfile;
    float volumeMusic;
    float volumeSfx;
    int displayModeWidth;
    int displayModeHeight;
    int graphicsQuality;
    bool isAlwaysShowFirstMessageEnabled;
    bool useAltRidingControls;
};
