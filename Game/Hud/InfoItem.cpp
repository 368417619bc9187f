/*
 * Implements the icon-and-text items. InfoItem owns one sprite and one text, fades them at once by
 * setting alphas, and draws the text relative to the icon's position. The subclasses only rewrite
 * the text in each Update from GameData, always as literal strings with textId -1. ClockItem adds
 * four digit texts that follow the same fade and offset, so its FadeIn, FadeOut and Serialize each
 * update the digits after calling the base.
 */
#include "Game/Hud/InfoItem.h"

#include "Game/GameData/GameData.h"
#include "Game/Hud/HudRect.h"
#include "Game/Text/GameText.h"
#include "Library/Base/String.h"
#include "Library/Graphics/GameSprite.h"

namespace {

// A number of up to two digits as its two digits, the first "0" when there is one digit.
void SetTwoDigits(int value, GameText& left, GameText& right) {
    // Example: 7 becomes "0" and "7", and 42 becomes "4" and "2"; only the first two characters of
    // a longer string are used.
    const String digits = String::Create("%d", value);
    const char* text = digits.CStr();
    if (digits.Length() == 1) {
        left.text = "0";
        right.text = digits;
    } else {
        left.text = String::Create("%c", text[0]);
        right.text = String::Create("%c", text[1]);
    }
    left.textId = -1;
    right.textId = -1;
}

}  // namespace

// ---- InfoItem ----------------------------------------------------------------

InfoItem::InfoItem(const char* name) : iconSprite(new GameSprite), text(new GameText) {
    SetName(name);
    // fadedIn starts true, so a new item applies full alphas to its fresh sprite and text.
    if (fadedIn) {
        FadeIn();
    } else {
        FadeOut();
    }
}

InfoItem::~InfoItem() {
    delete iconSprite;
    delete text;
}

void InfoItem::InitAfterLoadingSettings() { text->InitAfterLoadingSettings(); }

void InfoItem::FadeIn() {
    iconSprite->SetAlphas(1.0f, 1.0f, 1.0f, 1.0f);
    text->opacity = 1.0f;
    fadedIn = true;
}

void InfoItem::FadeOut() {
    iconSprite->SetAlphas(0.0f, 0.0f, 0.0f, 0.0f);
    text->opacity = 0.0f;
    fadedIn = false;
}

void InfoItem::SetText(const String& value) {
    text->text = value;
    text->textId = -1;
}

const Vector2& InfoItem::GetTextOffset() const { return iconSprite->GetPosition(); }

void InfoItem::Render() {
    if (!isVisible) {
        return;
    }
    iconSprite->Render();
    // The text is placed relative to the icon, so moving the icon moves the text with it.
    text->Render(GetTextOffset());
}

bool InfoItem::IsInside(const Vector2& point) const { return IsInsideSprite(*iconSprite, point); }

void InfoItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("InfoItem", name);
    serializer->Hint("popup", "");
    serializer->Update("Icon", iconSprite);
    serializer->Hint("popup", "");
    serializer->Update("Text", text);
    serializer->SectionEnd();
    // The loaded sprite and text come with their own alphas.
    if (serializer->IsReading()) {
        if (fadedIn) {
            FadeIn();
        } else {
            FadeOut();
        }
    }
}

// ---- CalendarItem ------------------------------------------------------------

CalendarItem::CalendarItem() : InfoItem("CalendarItem") {}

void CalendarItem::Update(float) {
    // Runs every frame whether or not the item is visible; the day comes from GameData, bounded by
    // the configured range.
    const int day = GameData::Instance()->GetTime().GetBoundedDay(minDisplayValue, maxDisplayValue);
    SetText(String::Create("%i", day));
}

void CalendarItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("CalendarItem", name);
    InfoItem::Serialize(serializer, name);
    serializer->Update("Min Display Value", &minDisplayValue);
    serializer->Update("Max Display Value", &maxDisplayValue);
    serializer->SectionEnd();
}

// ---- ClockItem ---------------------------------------------------------------

ClockItem::ClockItem()
    : InfoItem("ClockItem"),
      hourLeft(new GameText),
      hourRight(new GameText),
      minuteLeft(new GameText),
      minuteRight(new GameText) {}

ClockItem::~ClockItem() {
    delete hourLeft;
    delete hourRight;
    delete minuteLeft;
    delete minuteRight;
}

void ClockItem::InitAfterLoadingSettings() {
    InfoItem::InitAfterLoadingSettings();
    // The digits need their loaded settings applied, just as the base text does.
    for (GameText* digit : {hourLeft, hourRight, minuteLeft, minuteRight}) {
        digit->InitAfterLoadingSettings();
    }
}

void ClockItem::Update(float) {
    // The base text is only the colon; the hour and minute digits are the four separate texts.
    SetText(":");
    const GameTime& time = GameData::Instance()->GetTime();
    SetTwoDigits(time.GetHour(), *hourLeft, *hourRight);
    SetTwoDigits(time.GetMinute(), *minuteLeft, *minuteRight);
}

void ClockItem::Render() {
    // The base draws the icon and the colon; the early return below also keeps a hidden item from
    // drawing its digits.
    InfoItem::Render();
    if (!isVisible) {
        return;
    }
    for (GameText* digit : {hourLeft, hourRight, minuteLeft, minuteRight}) {
        digit->Render(GetTextOffset());
    }
}

void ClockItem::SetDigitOpacity(float opacity) {
    for (GameText* digit : {hourLeft, hourRight, minuteLeft, minuteRight}) {
        digit->opacity = opacity;
    }
}

void ClockItem::FadeIn() {
    InfoItem::FadeIn();
    SetDigitOpacity(1.0f);
}

void ClockItem::FadeOut() {
    InfoItem::FadeOut();
    SetDigitOpacity(0.0f);
}

void ClockItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("CalendarItem", name);
    InfoItem::Serialize(serializer, name);
    serializer->Hint("popup", "");
    serializer->Update("Hour Left", hourLeft);
    serializer->Hint("popup", "");
    serializer->Update("Hour Right", hourRight);
    serializer->Hint("popup", "");
    serializer->Update("Minute Left", minuteLeft);
    serializer->Hint("popup", "");
    serializer->Update("Minute Right", minuteRight);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        // The digits are read with their own opacities, so the current fade is applied to them
        // again, as the base does for the icon and text.
        SetDigitOpacity(fadedIn ? 1.0f : 0.0f);
    }
}

// ---- MoneyItem ---------------------------------------------------------------

MoneyItem::MoneyItem() : InfoItem("MoneyItem") {}

void MoneyItem::Update(float) {
    int money = GameData::Instance()->GetMoney();
    // Negative money shows 0, and anything above maxDisplayValue shows the maximum: 1500000 shows
    // 999999.
    money = money < 0 ? 0 : (money > maxDisplayValue ? maxDisplayValue : money);
    SetText(String::Create("%i", money));
}

void MoneyItem::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("MoneyItem", name);
    InfoItem::Serialize(serializer, name);
    serializer->Update("Max Display Value", &maxDisplayValue);
    serializer->SectionEnd();
}
