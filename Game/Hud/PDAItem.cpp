/*
 * Picks one of four icon sprites each frame by priority and draws it over the background. The
 * phone-call flag must be set again by the scene in every frame, because Update clears it at the
 * end. The goal-completed flash lasts while its countdown is above zero.
 */
#include "Game/Hud/PDAItem.h"

#include "Game/Hud/HudRect.h"
#include "Library/Graphics/GameSprite.h"

namespace {

// Serializer keys in the order of the Icon enum, so ICON_KEYS[i] names iconSprites[i].
const char* const ICON_KEYS[PDAItem::ICON_COUNT] = {"Idle Icon", "Lit Icon", "Call Icon", "Goal Completed Icon"};

}  // namespace

PDAItem::PDAItem() : backgroundSprite(new GameSprite) {
    SetName("PDAItem");
    for (int i = 0; i < ICON_COUNT; ++i) {
        iconSprites.push_back(new AnimatedSprite);
    }
}

PDAItem::~PDAItem() {
    delete backgroundSprite;
    for (AnimatedSprite* icon : iconSprites) {
        delete icon;
    }
}

AnimatedSprite* PDAItem::GetShownIcon() const {
    if (goalCompletedAnimationTimeLeft > 0.0f) {
        return iconSprites[ICON_GOAL_COMPLETED];
    }
    if (showPhoneCallAnimation) {
        return iconSprites[ICON_CALL];
    }
    return iconSprites[currentIcon];
}

void PDAItem::InitAfterLoadingSettings() {
    iconSprites[ICON_GOAL_COMPLETED]->SetFrame(0);
    goalCompletedAnimationTimeLeft = 0.0f;
}

void PDAItem::Update(float seconds) {
    // The ringing animation goes back to frame 0 in every frame without a call, so each new call
    // starts from its first frame.
    if (!showPhoneCallAnimation) {
        iconSprites[ICON_CALL]->SetFrame(0);
    }
    if (isVisible) {
        // The countdown runs only while visible; hiding the item cancels the flash instead.
        if (goalCompletedAnimationTimeLeft > 0.0f) {
            goalCompletedAnimationTimeLeft -= seconds;
            if (goalCompletedAnimationTimeLeft < 0.0f) {
                iconSprites[ICON_GOAL_COMPLETED]->SetFrame(0);
                goalCompletedAnimationTimeLeft = 0.0f;
            }
        }
        GetShownIcon()->Update(seconds);
    } else {
        goalCompletedAnimationTimeLeft = 0.0f;
    }
    showPhoneCallAnimation = false;
}

void PDAItem::Render() {
    if (!isVisible) {
        return;
    }
    backgroundSprite->Render();
    AnimatedSprite* icon = GetShownIcon();
    // The fade is all or nothing and applies only to the icon; the background keeps its own alpha.
    const float alpha = fadedIn ? 1.0f : 0.0f;
    icon->SetAlphas(alpha, alpha, alpha, alpha);
    icon->Render();
}

bool PDAItem::IsInside(const Vector2& point) const { return IsInsideSprite(*GetShownIcon(), point); }

void PDAItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("PDAItem", name);
    serializer->Hint("popup", "");
    serializer->Update("Background Sprite", backgroundSprite);
    for (int i = 0; i < ICON_COUNT; ++i) {
        serializer->Hint("popup", "");
        serializer->Update(ICON_KEYS[i], iconSprites[static_cast<size_t>(i)]);
    }
    serializer->Update("Goal Completed Anim Time", &goalCompletedAnimationTime);
    serializer->SectionEnd();
}
