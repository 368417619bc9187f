#pragma once
// The three HUD items that show an icon with a text beside it: the day
// counter, the clock and the money display. The base draws and fades; each
// item only decides its text every frame from the profile's game data.

#include "Game/Hud/HudItem.h"

class GameSprite;
class GameText;
class String;

class InfoItem : public HudItem {
public:
    // Named after the item's class; shown and faded in.
    explicit InfoItem(const char* name);
    ~InfoItem() override;
    InfoItem(const InfoItem&) = delete;
    InfoItem& operator=(const InfoItem&) = delete;

    void InitAfterLoadingSettings() override;
    void Render() override;
    void ShowItem() override { isVisible = true; }
    void HideItem() override { isVisible = false; }
    // At once: the icon's alphas and the text's opacity become 1 (or 0).
    void FadeIn() override;
    void FadeOut() override;
    bool IsVisible() const override { return isVisible; }
    bool IsReady() const override { return true; }
    // On the icon's rectangle, edges included.
    bool IsInside(const Vector2& point) const override;
    // A section "InfoItem" with "Icon" and "Text"; after reading, the fade is applied again.
    void Serialize(Serializer* serializer, const char* name) override;

    // The literal string, shown instead of a localized text.
    void SetText(const String& value);
    // Where the text is placed from: the icon's position.
    const Vector2& GetTextOffset() const;

    GameSprite* iconSprite;  // owned
    GameText* text;          // owned
    bool isVisible = true;
    bool fadedIn = true;
};

// The day number, wrapped into the displayed range.
class CalendarItem : public InfoItem {
public:
    CalendarItem();
    void Update(float seconds) override;
    // A section "CalendarItem": the base, then the display range.
    void Serialize(Serializer* serializer, const char* name) override;

    int minDisplayValue = 1;
    int maxDisplayValue = 999;
};

// The time of day as four digit texts around the base text ":".
class ClockItem : public InfoItem {
public:
    ClockItem();
    ~ClockItem() override;

    void InitAfterLoadingSettings() override;
    void Update(float seconds) override;
    void Render() override;
    void FadeIn() override;
    void FadeOut() override;
    // Written under the section name "CalendarItem", as the item always was.
    void Serialize(Serializer* serializer, const char* name) override;

    GameText* hourLeft;     // owned
    GameText* hourRight;    // owned
    GameText* minuteLeft;   // owned
    GameText* minuteRight;  // owned

private:
    void SetDigitOpacity(float opacity);
};

// The profile's money, held to 0..maxDisplayValue.
class MoneyItem : public InfoItem {
public:
    MoneyItem();
    void Update(float seconds) override;
    // A section "MoneyItem": the base, then the largest amount shown.
    void Serialize(Serializer* serializer, const char* name) override;

    int maxDisplayValue = 999999;
};
