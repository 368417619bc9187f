/*
 * Runs named rumble patterns on each player's motor. Init seeds a single "Unknown" pattern, and
 * Serialize replaces the whole list. PlayRumble adds an ActiveRumble that points into that list,
 * and Update advances every active pattern each frame, dropping the finished ones. A player's
 * motor is switched only when its wanted state changes. Starting a motor obeys both the master
 * flag and the per-player enable, while stopping obeys neither.
 */
#include "Game/Input/ForceFeedback.h"

#include <cmath>
#include <limits>
#include <strings.h>

#include "Library/Debug/Debug.h"
#include "Library/Input/wii/WiiInput.h"

namespace {

// The comparison ignores case, and a null name matches nothing.
bool SameName(const String& a, const char* b) { return b && strcasecmp(a.CStr(), b) == 0; }

}  // namespace

ForceFeedback::ForceFeedback() = default;

ForceFeedback::~ForceFeedback() = default;

// The "Unknown" pattern pulses 0.1 s on and 0.1 s off for 1 s, which makes five pulses.
void ForceFeedback::Init() {
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        rumbleTime[player] = 0.0f;
        rumbleStatus[player] = false;
    }
    activeRumbles.clear();
    rumbleConfigs.clear();
    RumbleConfig unknown;
    unknown.name = "Unknown";
    unknown.pulse = 0.1f;
    unknown.pause = 0.1f;
    unknown.time = 1.0f;
    rumbleConfigs.push_back(unknown);
    isInitialised = true;
}

// Swapping with an empty vector frees the storage as well as the elements.
void ForceFeedback::Exit() {
    StopEverything();
    std::vector<RumbleConfig>().swap(rumbleConfigs);
    isInitialised = false;
}

void ForceFeedback::StopEverything() {
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        StopRumble(player);
        rumbleTime[player] = 0.0f;
    }
    activeRumbles.clear();
}

// When reading, everything running stops first. Resizing may move the patterns and leave each
// ActiveRumble::config dangling.
void ForceFeedback::Serialize(Serializer* serializer, const char* name) {
    if (serializer->IsReading()) {
        StopEverything();
    }
    serializer->Section("Rumble", name);
    int count = static_cast<int>(rumbleConfigs.size());
    serializer->Update("Count", &count);
    if (serializer->IsReading()) {
        // An out-of-range count is clamped, so -3 becomes 0 and 80 becomes 64.
        if (count < 0 || count > MAX_RUMBLE_CONFIGS) {
            Warning("ForceFeedback: %d rumble patterns, kept to 0..%d\n", count, MAX_RUMBLE_CONFIGS);
            count = count < 0 ? 0 : MAX_RUMBLE_CONFIGS;
        }
        if (count != static_cast<int>(rumbleConfigs.size())) {
            rumbleConfigs.resize(static_cast<size_t>(count));
            serializer->Hint("changed", "");
        }
    }
    for (int i = 0; i < static_cast<int>(rumbleConfigs.size()); ++i) {
        RumbleConfig& config = rumbleConfigs[static_cast<size_t>(i)];
        // Keys are numbered from 1 and padded to two characters, so pattern 1 is "name  1" and
        // pattern 12 is "name 12".
        serializer->Update(String::Create("name %2d", i + 1), config.name);
        serializer->Update(String::Create("pulse %2d", i + 1), &config.pulse);
        serializer->Update(String::Create("pause %2d", i + 1), &config.pause);
        serializer->Update(String::Create("time %2d", i + 1), &config.time);
    }
    serializer->SectionEnd();
}

const ForceFeedback::RumbleConfig* ForceFeedback::FindRumbleConfig(const char* name) const {
    for (const RumbleConfig& config : rumbleConfigs) {
        if (SameName(config.name, name)) {
            return &config;
        }
    }
    return nullptr;
}

ForceFeedback::ActiveRumble* ForceFeedback::FindActiveRumble(const char* type, int player) {
    for (ActiveRumble& active : activeRumbles) {
        if (active.player == player && SameName(active.config->name, type)) {
            return &active;
        }
    }
    return nullptr;
}

// PlayRumble keeps at most one active entry per player and name. A repeat either restarts the
// entry with the new loop flag or, with ignoreIfAlreadyPlaying, leaves it running. The player is
// not checked here; Update skips invalid players when choosing motors.
void ForceFeedback::PlayRumble(const char* type, int player, bool isLooped, bool ignoreIfAlreadyPlaying) {
    if (ActiveRumble* running = FindActiveRumble(type, player)) {
        if (!ignoreIfAlreadyPlaying) {
            running->currentTime = 0.0f;
            running->isLooped = isLooped;
        }
        return;
    }
    const RumbleConfig* config = FindRumbleConfig(type);
    if (!config) {
        Warning("RumbleConfig '%s' not found!\n", type ? type : "");
        return;
    }
    ActiveRumble active;
    active.config = config;
    active.player = player;
    active.currentTime = 0.0f;
    active.isLooped = isLooped;
    activeRumbles.push_back(active);
}

void ForceFeedback::StopRumble(const char* type, int player) {
    if (ActiveRumble* running = FindActiveRumble(type, player)) {
        running->isLooped = false;
        // Looping is cleared and the time is pushed far past the pattern's length, so the next
        // Update erases the entry.
        running->currentTime = 5.0f * running->config->time;
    }
}

void ForceFeedback::StopAllRumble() {
    // Before Init there is nothing to stop.
    if (!isInitialised) {
        return;
    }
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        StopRumble(player);
    }
    activeRumbles.clear();
}

// Past its length, a one-shot pattern is erased and a looped one wraps back by one length. Within
// each period of pulse plus pause, a phase below pulse wants the motor on. With pulse 0.1 and
// pause 0.1 at 0.35 s, the phase is 0.15, so the motor is off.
void ForceFeedback::Update(float deltaTime) {
    bool wanted[PLAYER_COUNT] = {false};
    for (auto it = activeRumbles.begin(); it != activeRumbles.end();) {
        ActiveRumble& active = *it;
        const RumbleConfig& config = *active.config;
        active.currentTime += deltaTime;
        if (active.currentTime > config.time) {
            if (!active.isLooped) {
                // Erasing from a std::list leaves the other entries' iterators valid.
                it = activeRumbles.erase(it);
                continue;
            }
            active.currentTime -= config.time;
        }
        const float period = config.pulse + config.pause;
        // A pattern without a period is all pulse.
        const float phase = period > 0.0f ? std::fmod(active.currentTime, period) : 0.0f;
        if (phase < config.pulse && ValidPlayer(active.player)) {
            wanted[active.player] = true;
        }
        ++it;
    }
    // Motor calls happen only on a change, so a steady state issues none.
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        if (wanted[player] != rumbleStatus[player]) {
            if (wanted[player]) {
                StartRumble(player);
            } else {
                StopRumble(player);
            }
        }
    }
}

void ForceFeedback::Enable(bool on, int player) {
    if (ValidPlayer(player)) {
        isEnabled[player] = on;
    }
}

bool ForceFeedback::IsEnabled(int player) const { return ValidPlayer(player) && isEnabled[player]; }

bool ForceFeedback::GetRumbleStatus(int player) const { return ValidPlayer(player) && rumbleStatus[player]; }

// If starting is not permitted, rumbleStatus stays false, so Update tries again on every frame
// while a pulse is wanted.
void ForceFeedback::StartRumble(int player) {
    if (!enableMasterFlag || !IsEnabled(player)) {
        return;
    }
    rumbleStatus[player] = true;
    // The motor runs without a time limit; only StopRumble turns it off.
    WiiInput::Instance()->StartMotor(player, std::numeric_limits<float>::infinity());
}

// Unlike the start, the stop ignores both permissions: whoever withdraws one
// must never leave a motor running.
void ForceFeedback::StopRumble(int player) {
    if (!ValidPlayer(player)) {
        return;
    }
    rumbleStatus[player] = false;
    WiiInput::Instance()->StopMotor(player);
}
