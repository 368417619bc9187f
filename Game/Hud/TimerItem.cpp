/*
 * Shows a countdown. Update subtracts frame time from timeLeft while it is positive and not
 * frozen, and plays the ticking sound whenever the rounded-up seconds drop. Render prints
 * GetShownSeconds beside the icon. The icon sprite and text are owned and loaded through
 * Serialize.
 */
#include "Game/Hud/TimerItem.h"

#include <algorithm>
#include <cmath>

#include "Game/Hud/HudRect.h"
#include "Game/Sound/SoundEffect.h"
#include "Game/Text/GameText.h"
#include "Library/Base/String.h"
#include "Library/Graphics/GameSprite.h"

namespace {

// Rounding up means 2.3 s shows 3, and only 0 or less shows 0; -1 also gives 0.
int CeilSeconds(float seconds) { return static_cast<int>(std::ceil(std::max(0.0f, seconds))); }

}  // namespace

TimerItem::TimerItem() : iconSprite(new AnimatedSprite), timeText(new GameText) { SetName("TimerItem"); }

TimerItem::~TimerItem() {
    delete iconSprite;
    delete timeText;
}

void TimerItem::InitAfterLoadingSettings() {
    iconSprite->SetFrame(0);
    timeText->InitAfterLoadingSettings();
}

int TimerItem::GetShownSeconds() const { return CeilSeconds(timeLeft); }

void TimerItem::Update(float seconds) {
    if (timeFrozen || timeLeft <= 0.0f) {
        return;
    }
    iconSprite->Update(seconds);
    // Comparing the rounded values ticks once per whole second. Going from 3.01 to 2.99 moves the
    // shown value from 4 to 3, and the final drop from 1 to 0 ticks too.
    const int before = CeilSeconds(timeLeft);
    timeLeft -= seconds;
    if (CeilSeconds(timeLeft) < before) {
        PlaySoundEffect(ESoundEffectTimerTicking);
    }
}

void TimerItem::Render() {
    if (!isVisible || !fadedIn) {
        return;
    }
    iconSprite->Render();
    timeText->text = String::Create("%d", GetShownSeconds());
    timeText->textId = -1;
    timeText->Render(Vector2(0.0f, 0.0f));
}

bool TimerItem::IsInside(const Vector2& point) const { return IsInsideSprite(*iconSprite, point); }

void TimerItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TimerItem", name);
    serializer->Hint("popup", "");
    serializer->Update("Icon", iconSprite);
    serializer->Hint("popup", "");
    serializer->Update("Text", timeText);
    serializer->SectionEnd();
}
