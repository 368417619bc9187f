/*
 * Draws a bar of star units laid out by a shared Settings and animates an optional blink taken
 * from a BlinkSettings. Settings and BlinkSettings each own their sprites or particle system and
 * load them through a Serializer. A ProgressBar only points at these objects, so they must outlive
 * it. SetProgress keeps the value within 0..count, and Render and GetProgressPosition both split
 * that value with CalcUnitStarCount into whole stars and a half flag. BlinkWithParticles starts a
 * timer that Update advances, switching blinkAlpha and driving the particles until the blinks run
 * out and StopBlinking resets the state.
 */
#include "Game/Hud/ProgressBar.h"

#include <cmath>
#include <cstdio>

#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/SpriteParticleSystem.h"
#include "Library/Math/MathUtil.h"

namespace {

// Replaces a read blink duration at or below Math::FLOAT_EPSILON; it equals the field's default of
// 0.75 seconds.
constexpr float DEFAULT_BLINK_DURATION = 0.75f;
// Far more units than any bar shows; a larger count in a file is a bad file.
constexpr int MAX_UNIT_COUNT = 100;

// Frame k of a sheet that has it, else the full frame 1.
int StarFrame(const AnimatedSprite& sprite, int stars) { return sprite.numFrames > stars ? stars : 1; }

}  // namespace

// ---- Settings ----------------------------------------------------------------

ProgressBar::Settings::Settings()
    : positions(static_cast<size_t>(count), Vector2(0.0f, 0.0f)),
      angles(static_cast<size_t>(count), 0.0f),
      unitSprite(new AnimatedSprite),
      halfSprite(new AnimatedSprite) {}

// Copying is deleted in the header, so each sprite is deleted by exactly one Settings.
ProgressBar::Settings::~Settings() {
    delete unitSprite;
    delete halfSprite;
}

// Both sprites are held at the origin before and after the exchange, because Render places every
// unit by passing its position to the sprite manager. Any position the serializer leaves in a
// sprite is therefore discarded.
void ProgressBar::Settings::Serialize(Serializer* serializer, const char* name) {
    unitSprite->SetPosition(0.0f, 0.0f);
    halfSprite->SetPosition(0.0f, 0.0f);
    serializer->Section("Settings", name);
    // The count goes into a copy so that a change can be detected and the per-unit vectors resized
    // before any per-unit key is exchanged.
    int newCount = count;
    serializer->Update("Count", &newCount);
    // Every unit needs an entry: GetProgressPosition reads the first at least.
    newCount = Math::Clamp(newCount, 1, MAX_UNIT_COUNT);
    // A changed count resets every position and angle to zero. The loop below then reads the
    // values anew, so going from 5 to 7 units needs all seven entries in the file.
    if (newCount != count) {
        serializer->Hint("changed", "");
        count = newCount;
        positions.assign(static_cast<size_t>(count), Vector2(0.0f, 0.0f));
        angles.assign(static_cast<size_t>(count), 0.0f);
    }
    // The longest key, "Position 99", has 11 characters, well within 32, because the count is at
    // most 100.
    char key[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(key, sizeof(key), "Position %d", i);
        serializer->Update(key, &positions[static_cast<size_t>(i)]);
        std::snprintf(key, sizeof(key), "Angle %d", i);
        serializer->Update(key, &angles[static_cast<size_t>(i)]);
    }
    serializer->Hint("popup", "");
    serializer->Update("Unit Sprite", unitSprite);
    serializer->Hint("popup", "");
    serializer->Update("Half Sprite", halfSprite);
    serializer->SectionEnd();
    unitSprite->SetPosition(0.0f, 0.0f);
    halfSprite->SetPosition(0.0f, 0.0f);
}

// ---- BlinkSettings -----------------------------------------------------------

ProgressBar::BlinkSettings::BlinkSettings() : particles(new SpriteParticleSystem) {}

ProgressBar::BlinkSettings::~BlinkSettings() { delete particles; }

void ProgressBar::BlinkSettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("BlinkSettings", name);
    serializer->Update("Duration", &duration);
    serializer->Update("Number of Blinks", &numBlinks);
    serializer->Update("Particle Generation Time", &particleGenerationDuration);
    serializer->Update("Alpha On", &alphaOn);
    serializer->Update("Alpha Off", &alphaOff);
    serializer->Update("Particles", particles);
    serializer->SectionEnd();
    // Only values read from a file are corrected; writing leaves them as they are.
    if (serializer->IsReading()) {
        // A blink of no time would be reduced by whole durations for ever.
        if (duration <= Math::FLOAT_EPSILON) {
            duration = DEFAULT_BLINK_DURATION;
        }
        // A negative count would also make the total blink time negative. Reading it as 0 gives
        // the same outcome: the first Update with time passed ends the blink.
        if (numBlinks < 0) {
            numBlinks = 0;
        }
    }
}

// ---- ProgressBar -------------------------------------------------------------

ProgressBar::ProgressBar(const Settings* barSettings) : settings(barSettings) { SetName("ProgressBar"); }

// The upper bound is the unit count. With 5 units, 7.2 becomes 5 and -1 becomes 0.
void ProgressBar::SetProgress(float value) {
    progress = Math::Clamp(value, 0.0f, static_cast<float>(settings->count));
}

// Whole stars come from truncation. For positive values, fmod by the whole count equals the
// fractional part: 3.6 gives 3 with remainder 0.6, so half is true, and 2.4 gives 2 with half
// false. Below 1 the value itself is the remainder, which avoids an fmod by zero.
int ProgressBar::CalcUnitStarCount(float value, bool& half) {
    const int whole = static_cast<int>(value);
    const float remainder = whole == 0 ? value : std::fmod(value, static_cast<float>(whole));
    half = remainder >= 0.5f;
    return whole;
}

// With a half star the index is the unit holding it; otherwise it is the last full unit. The
// result is clamped so that 0.2 picks unit 0 rather than -1. For example, 2.5 gives index 2 and
// 3.0 also gives index 2.
Vector2 ProgressBar::GetProgressPosition(float value) const {
    bool half = false;
    const int whole = CalcUnitStarCount(value, half);
    const int index = Math::Clamp(half ? whole : whole - 1, 0, settings->count - 1);
    return settings->positions[static_cast<size_t>(index)] + position;
}

// This restarts the timer even while a blink runs. The bar keeps only a pointer to blink.
void ProgressBar::BlinkWithParticles(BlinkSettings* blink) {
    isBlinking = true;
    blinkTimer = 0.0f;
    blinkSettings = blink;
}

// The alpha returns to 1 so that Render draws units fully opaque once blinking ends.
void ProgressBar::StopBlinking() {
    isBlinking = false;
    blinkTimer = 0.0f;
    blinkSettings = nullptr;
    blinkAlpha = 1.0f;
}

void ProgressBar::Update(float seconds) {
    const float units = static_cast<float>(settings->count);
    if (!isBlinking) {
        // The last particles of a blink die out.
        if (blinkSettings) {
            blinkSettings->particles->Update(units * seconds);
        }
        return;
    }
    if (!blinkSettings) {
        return;
    }
    // The total blink time is duration times numBlinks; with the defaults that is 0.75 × 7 = 5.25
    // s.
    blinkTimer += seconds;
    const BlinkSettings& blink = *blinkSettings;
    if (blinkTimer > blink.duration * static_cast<float>(blink.numBlinks)) {
        StopBlinking();
        return;
    }
    // t is the time inside the current blink, and its first half shows alphaOn. At 1.0 s with 0.75
    // s blinks, t = 0.25 < 0.375, so the alpha is alphaOn.
    const float t = std::fmod(blinkTimer, blink.duration);
    blinkAlpha = t < 0.5f * blink.duration ? blink.alphaOn : blink.alphaOff;
    SpriteParticleSystem* particles = blink.particles;
    // Emission happens only in the first particleGenerationDuration seconds of each blink. With 5
    // units and a 0.02 s frame, this branch does five updates of 0.02 s and the other does one of
    // 0.1 s.
    if (t < blink.particleGenerationDuration) {
        // Every unit emits: the system is moved to each in turn.
        particles->doGenerateParticles = true;
        for (int i = 0; i < settings->count; ++i) {
            particles->SetPosition(settings->positions[static_cast<size_t>(i)] + position);
            particles->Update(seconds);
        }
    } else {
        // One update of the same particle time as the per-unit ones.
        particles->doGenerateParticles = false;
        particles->Update(units * seconds);
    }
}

// stars counts a half star as one, and every full or half unit shows the frame for that total. For
// progress 2.5, units 0 and 1 use unitSprite frame 3, or frame 1 if the sheet has 3 frames or
// fewer; unit 2 uses halfSprite; units 3 and 4 use frame 0.
void ProgressBar::Render(const Vector2& offset, float renderOpacity) {
    if (!isVisible) {
        return;
    }
    bool half = false;
    const int whole = CalcUnitStarCount(progress, half);
    const int stars = half ? whole + 1 : whole;
    const float alpha = renderOpacity * blinkAlpha * opacity;
    ExtendedSpriteManager* sprites = ExtendedSpriteManager::Instance();
    for (int i = 0; i < settings->count; ++i) {
        // One sprite serves every unit, so its frame is set just before each unit is drawn.
        AnimatedSprite* unit = settings->unitSprite;
        int frame = 0;
        if (i < whole) {
            frame = StarFrame(*unit, stars);
        } else if (i == whole && half) {
            unit = settings->halfSprite;
            frame = StarFrame(*unit, stars);
        }
        unit->SetFrame(frame);
        sprites->Render(unit, offset + position + settings->positions[static_cast<size_t>(i)], Vector2(1.0f, 1.0f),
                        settings->angles[static_cast<size_t>(i)], alpha);
    }
    // Particles are drawn after the units, so they appear on top of them.
    if (blinkSettings && blinkSettings->particles) {
        blinkSettings->particles->Render();
    }
}

// Only the position is stored here; the layout and looks come from the shared Settings.
void ProgressBar::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Progress Bar", name);
    serializer->Update("Position", &position);
    serializer->SectionEnd();
}
