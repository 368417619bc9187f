#pragma once
// Named vibration patterns on the remote's motor. A pattern switches the
// motor on for a pulse and off for a pause, over and over, for its total
// time; several may run at once, and the motor runs while any of them is in a
// pulse. The patterns are read from the member "Force Feedback" of the cast
// "global".

#include <list>
#include <vector>

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class ForceFeedback : public Singleton<ForceFeedback>, public Object {
public:
    static constexpr int PLAYER_COUNT = 1;
    // More patterns than this in a settings file are cut with a warning.
    static constexpr int MAX_RUMBLE_CONFIGS = 64;

    struct RumbleConfig {
        String name;
        float pulse = 0.0f;  // seconds on
        float pause = 0.0f;  // seconds off
        float time = 0.0f;   // seconds in all
    };

    struct ActiveRumble {
        const RumbleConfig* config = nullptr;  // into rumbleConfigs
        int player = 0;
        float currentTime = 0.0f;
        bool isLooped = false;
    };

    ForceFeedback();
    ~ForceFeedback() override;

    // One pattern "Unknown" until the settings are read.
    void Init();
    void Exit();
    // A section "Rumble": "Count", then "name %2d", "pulse %2d", "pause %2d",
    // "time %2d" for each pattern from 1.
    void Serialize(Serializer* serializer, const char* name) override;

    // Names match without regard to case. A running pattern restarts unless
    // ignoreIfAlreadyPlaying.
    void PlayRumble(const char* type, int player, bool isLooped, bool ignoreIfAlreadyPlaying);
    // The pattern ends at the next Update, looped or not.
    void StopRumble(const char* type, int player);
    void StopAllRumble();
    void Update(float deltaTime);

    void Enable(bool on, int player);
    bool IsEnabled(int player) const;
    void EnableMasterFlag(bool on) { enableMasterFlag = on; }

    // Inspection.
    bool IsInitialised() const { return isInitialised; }
    bool GetRumbleStatus(int player) const;
    const std::vector<RumbleConfig>& GetRumbleConfigs() const { return rumbleConfigs; }
    const std::list<ActiveRumble>& GetActiveRumbles() const { return activeRumbles; }

private:
    const RumbleConfig* FindRumbleConfig(const char* name) const;
    ActiveRumble* FindActiveRumble(const char* type, int player);
    void StartRumble(int player);
    void StopRumble(int player);
    // Motors off, times zeroed and nothing running (it points into the patterns).
    void StopEverything();
    static bool ValidPlayer(int player) { return player >= 0 && player < PLAYER_COUNT; }

    bool isInitialised = false;
    bool enableMasterFlag = true;
    float rumbleTime[PLAYER_COUNT] = {0.0f};
    bool rumbleStatus[PLAYER_COUNT] = {false};
    bool isEnabled[PLAYER_COUNT] = {true};
    std::vector<RumbleConfig> rumbleConfigs;
    std::list<ActiveRumble> activeRumbles;
};
