/*
 * Drives the A and B button icons: each item owns one GameSprite per icon, SwitchIcon chooses
 * between fading in, fading out and queueing the next icon, and Update moves fadeValue by seconds
 * divided by fadeTime. Update also swaps in a queued icon once the fade-out has settled at 0.
 * Render draws only the current sprite, with fadeValue as the alpha of all four corners. A copy
 * builds fresh sprites of its own and takes the source's looks into them. ContextItem and BackItem
 * differ only in their icon tables, which give each sprite its name in the settings.
 */
#include "Game/Hud/ControlExplanationItem.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "Game/Hud/HudRect.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Math/MathUtil.h"

// Entry i names the sprite of Icon value i, so this list must keep the enum's order and length.
const char* const ContextItem::ICON_SERIALIZATION_NAMES[ICON_COUNT] = {
    "Office Icon 1",
    "Office Icon 2",
    "Dolphins Shelter Icon 1",
    "Dolphins Shelter Icon 2",
    "Penguins Shelter Icon 1",
    "Penguins Shelter Icon 2",
    "Puffins Shelter Icon 1",
    "Puffins Shelter Icon 2",
    "Boat Icon",
    "No Access Icon",
    "Beach Icon",
    "Main Area Icon",
    "Rubbish Icon",
    "Animal Icon",
    "Rescue Icon",
    "Scan Icon",
    "Zoom In Icon",
    "PDA Next Icon",
    "Hard Next Icon",
    "Grab Rubbish Icon",
    "Clean Icon",
    "Stroke Icon",
    "Heal Icon",
    "Feed Icon",
    "Drop Rubbish Icon",
    "Set Sail Icon",
    "Grab Fish Icon",
    "Drop Fish Icon",
    "Buy Item Icon",
    "Prev Item Icon",
    "Next Item Icon",
    "Place Temperature Probe Icon",
    "Push Button Icon",
    "Syringe 1 Icon",
    "Syringe 2 Icon",
    "Syringe 3 Icon",
    "Disinfect Wound Icon",
    "Place Respiration Probe Icon",
    "Grab Button Icon",
    "Delete Profile Icon",
    "Increase SFX Volume Icon",
    "Decrease SFX Volume Icon",
    "Increase Music Volume Icon",
    "Decrease Music Volume Icon",
    "Take Weight Icon",
    "Drop Weight Icon",
    "Blood Syringe Icon",
    "Remove Splinter Icon",
    "Drop Splinter Icon",
    "Ointment Tube Icon",
    "Anomaly Icon",
    "Back Icon",
    "Previous View Icon",
    "Next View Icon",
    "Stethoscope Icon",
};

// Indices 0 to 2 are the values passed to SwitchIcon on a BackItem.
const char* const BackItem::ICON_SERIALIZATION_NAMES[ICON_COUNT] = {"Zoom Out Icon", "Building Exit Icon", "Back Icon"};

// ---- ControlExplanationItem --------------------------------------------------

ControlExplanationItem::ControlExplanationItem(const char* name, int iconCount) {
    SetName(name);
    iconSprites.reserve(static_cast<size_t>(iconCount));
    for (int i = 0; i < iconCount; ++i) {
        // Each sprite is allocated here and deleted in the destructor; the vector holds the only
        // pointers.
        iconSprites.push_back(new GameSprite);
    }
}

ControlExplanationItem::ControlExplanationItem(const ControlExplanationItem& other) : HudItem(other) {
    // Sprites are created first because the assignment below only copies looks into sprites that
    // already exist, up to the shorter of the two counts; without them the copy would have no
    // icons.
    for (size_t i = 0; i < other.iconSprites.size(); ++i) {
        iconSprites.push_back(new GameSprite);
    }
    *this = other;
}

ControlExplanationItem& ControlExplanationItem::operator=(const ControlExplanationItem& other) {
    if (this == &other) {
        return *this;
    }
    // The whole address: this host's pointers do not fit "%x".
    char name[256];
    // For a source named "ContextItem" at address 0x1a2b the copy is named
    // "ContextItem_copy_1a2b"; a source without a name gives "_copy_1a2b".
    std::snprintf(name, sizeof(name), "%s_copy_%" PRIxPTR, other.GetName() ? other.GetName() : "",
                  reinterpret_cast<uintptr_t>(&other));
    SetName(name);
    currentIcon = other.currentIcon;
    queuedIcon = other.queuedIcon;
    fadingState = other.fadingState;
    isVisible = other.isVisible;
    fadeValue = other.fadeValue;
    fadeTime = other.fadeTime;
    // Copies sprite contents rather than pointers, so each item keeps sole ownership of its
    // sprites.
    for (size_t i = 0; i < iconSprites.size() && i < other.iconSprites.size(); ++i) {
        *iconSprites[i] = *other.iconSprites[i];
    }
    return *this;
}

ControlExplanationItem::~ControlExplanationItem() {
    for (GameSprite* sprite : iconSprites) {
        delete sprite;
    }
}

bool ControlExplanationItem::IsFadedIn() const {
    // A fade still under way never counts as finished, even when the value is already near the
    // target.
    return fadingState == NOT_FADING && std::fabs(fadeValue - 1.0f) <= Math::FLOAT_EPSILON;
}

bool ControlExplanationItem::IsFadedOut() const {
    return fadingState == NOT_FADING && std::fabs(fadeValue) <= Math::FLOAT_EPSILON;
}

void ControlExplanationItem::SwitchIcon(int icon) {
    // Clearing the queue keeps Update from bringing an icon back after this fade-out.
    if (icon == -1) {
        if (!IsFadedOut()) {
            FadeOut();
            queuedIcon = -1;
        }
        return;
    }
    // Asking again for the shown icon reverses a fade-out; because the queue is set to this icon,
    // an icon queued earlier is dropped.
    if (icon == currentIcon) {
        if (IsFadedOut() || fadingState == FADING_OUT) {
            FadeIn();
            queuedIcon = icon;
        }
        return;
    }
    // Example: icon 3 is fully shown and SwitchIcon(5) is called, so 3 fades out with 5 queued,
    // and Update shows 5 once the value reaches 0.
    if (IsFadedOut()) {
        currentIcon = icon;
        FadeIn();
    } else {
        FadeOut();
        queuedIcon = icon;
    }
}

void ControlExplanationItem::Update(float seconds) {
    // The swap happens before the step below, so the new icon already gains fade value on this
    // same update.
    if (queuedIcon != -1 && IsFadedOut()) {
        currentIcon = queuedIcon;
        FadeIn();
        queuedIcon = -1;
    }
    // A fadeTime of 0 or less completes a fade in one update; with 0.2 seconds and 1/60-second
    // frames the step is about 0.083, so a whole fade takes about 12 frames.
    const float step = fadeTime > 0.0f ? seconds / fadeTime : 1.0f;
    if (fadingState == FADING_IN) {
        fadeValue += step;
        // Only a value past 1 ends the fade, so landing exactly on 1 ends it on the next update.
        if (fadeValue > 1.0f) {
            fadeValue = 1.0f;
            fadingState = NOT_FADING;
        }
    } else if (fadingState == FADING_OUT) {
        fadeValue -= step;
        if (fadeValue < 0.0f) {
            fadeValue = 0.0f;
            fadingState = NOT_FADING;
        }
    }
}

void ControlExplanationItem::Render() {
    // With no icon or while hidden nothing is drawn, although Update keeps fading.
    if (currentIcon < 0 || currentIcon >= static_cast<int>(iconSprites.size()) || !isVisible) {
        return;
    }
    GameSprite* sprite = iconSprites[static_cast<size_t>(currentIcon)];
    sprite->SetAlphas(fadeValue, fadeValue, fadeValue, fadeValue);
    sprite->Render();
}

bool ControlExplanationItem::IsInside(const Vector2& point) const {
    if (currentIcon < 0 || currentIcon >= static_cast<int>(iconSprites.size())) {
        return false;
    }
    return IsInsideSprite(*iconSprites[static_cast<size_t>(currentIcon)], point);
}

void ControlExplanationItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("ControlExplanationItem", name);
    serializer->Update("Fade Time", &fadeTime);
    serializer->SectionEnd();
}

void ControlExplanationItem::SerializeIcons(Serializer* serializer, const char* const* names) {
    for (size_t i = 0; i < iconSprites.size(); ++i) {
        // The names array must hold at least as many entries as there are sprites.
        serializer->Hint("popup", "");
        serializer->Update(names[i], iconSprites[i]);
    }
}

// ---- ContextItem and BackItem ------------------------------------------------

ContextItem::ContextItem() : ControlExplanationItem("ContextItem", ICON_COUNT) {}

// Produces a ContextItem section that nests the base's ControlExplanationItem section, followed by
// the icons.
void ContextItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("ContextItem", name);
    ControlExplanationItem::Serialize(serializer, name);
    SerializeIcons(serializer, ICON_SERIALIZATION_NAMES);
    serializer->SectionEnd();
}

BackItem::BackItem() : ControlExplanationItem("BackItem", ICON_COUNT) {}

void BackItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("BackItem", name);
    ControlExplanationItem::Serialize(serializer, name);
    SerializeIcons(serializer, ICON_SERIALIZATION_NAMES);
    serializer->SectionEnd();
}
