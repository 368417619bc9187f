/*
 * Draws the gate counter by moving one shared sprite to each stored position in turn, choosing its
 * frame from gatesMissed.
 */
#include "Game/Hud/MissedGatesItem.h"

#include <cstdio>

#include "Game/Hud/HudRect.h"
#include "Library/Graphics/GameSprite.h"

MissedGatesItem::MissedGatesItem() : iconSprite(new AnimatedSprite) { SetName("MissedGatesItem"); }

MissedGatesItem::~MissedGatesItem() { delete iconSprite; }

void MissedGatesItem::InitAfterLoadingSettings() { iconSprite->SetFrame(0); }

// The sprite's animation advances only while the item is visible.
void MissedGatesItem::Update(float seconds) {
    if (isVisible) {
        iconSprite->Update(seconds);
    }
}

void MissedGatesItem::Render() {
    if (!isVisible || !fadedIn) {
        return;
    }
    for (int gate = 0; gate < NUM_GATES; ++gate) {
        iconSprite->SetPosition(iconPositions[gate]);
        // Example: with gatesMissed 2, gates 0 and 1 use frame 1 and gate 2 uses frame 0.
        iconSprite->SetFrame(gate < gatesMissed ? 1 : 0);
        iconSprite->Render();
    }
}

bool MissedGatesItem::IsInside(const Vector2& point) const { return IsInsideSprite(*iconSprite, point); }

void MissedGatesItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("MissedGatesItem", name);
    char key[32];
    for (int gate = 0; gate < NUM_GATES; ++gate) {
        std::snprintf(key, sizeof(key), "Position%02i", gate);
        serializer->Update(key, &iconPositions[gate]);
    }
    serializer->Hint("popup", "");
    serializer->Update("Icon", iconSprite);
    serializer->SectionEnd();
}
