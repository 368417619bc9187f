#include "Game/Animal/Property/AnimalProperty.h"

#include <cmath>

#include "Game/Animal/Property/AnimalPropertySettings.h"
#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGame.h"
#include "Library/Base/String.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"
#include "Library/Text/TextManager.h"

const char* const AnimalProperty::TYPES_NAMES[TYPE_COUNT] = {"Treatment", "Food", "Mood", "Cleanliness"};

AnimalProperty::AnimalProperty(Type type) : type(type), value(0.0f), lastTimeCollected(false), lastRawTime(0.0f) {
    Reset();
}

void AnimalProperty::Reset() {
    const AnimalPropertySettings* settings = AnimalPropertySettings::Instance();
    const float low = settings->minInitial[type];
    const float high = settings->maxInitial[type];
    SetValue(low + (high - low) * Random::Float());
    lastTimeCollected = false;
    lastTime = GameTime::ZERO;
    lastRawTime = 0.0f;
}

void AnimalProperty::SetValue(float newValue) {
    const AnimalPropertySettings* settings = AnimalPropertySettings::Instance();
    value = Math::Clamp(newValue, settings->minimum, settings->maximum);
}

float AnimalProperty::Round(float v) {
    const float step = AnimalPropertySettings::Instance()->step;
    return std::floor(v / step + 0.5f) * step;
}

float AnimalProperty::DrawDecrease() const {
    const AnimalPropertySettings* settings = AnimalPropertySettings::Instance();
    const float low = settings->minDecrease[type];
    return low + (settings->maxDecrease[type] - low) * Random::Float();
}

void AnimalProperty::Update(float) {
    const GameTime& now = GameData::Instance()->GetTime();
    const float seconds = now.GetRawTime();
    if (lastTimeCollected) {
        const bool forward = now >= lastTime;
        if (CatchUpDays(now.GetDay(), forward)) {
            // The hourly clock restarts now; the part of the days before is not charged by the hour.
            lastRawTime = seconds;
        } else {
            CatchUpHours(seconds, forward);
        }
    } else {
        lastRawTime = seconds;
    }
    lastTime = now;
    lastTimeCollected = true;
}

bool AnimalProperty::CatchUpDays(int day, bool forward) {
    if (lastTime.GetDay() == day) {
        return false;
    }
    const AnimalPropertySettings* settings = AnimalPropertySettings::Instance();
    const float change = forward ? -settings->dayDecrease[type] : settings->dayDecrease[type];
    // A loaded gap may span millions of days: once the value stands at the
    // end of the scale it moves towards, later days cannot change it (the
    // day steps draw nothing), so the walk stops there.
    while (lastTime.GetDay() != day) {
        AddValue(change);
        lastTime.AddDays(forward ? 1 : -1);
        const bool atEnd = !(std::fabs(change) > 0.0f) || (change < 0.0f && value <= settings->minimum) ||
                           (change > 0.0f && value >= settings->maximum);
        if (atEnd) {
            break;
        }
    }
    return true;
}

void AnimalProperty::CatchUpHours(float seconds, bool forward) {
    // At least one second (the settings repair it), so a day holds at most
    // 86,400 steps.
    const float interval = static_cast<float>(AnimalPropertySettings::Instance()->GetDecreaseIntervalSeconds(type));
    if (forward) {
        while (lastRawTime + interval < seconds) {
            AddValue(-DrawDecrease());
            lastRawTime += interval;
        }
    } else {
        while (lastRawTime > seconds) {
            AddValue(DrawDecrease());
            lastRawTime -= interval;
        }
    }
}

String AnimalProperty::GetTypeName(Type type) {
    return type >= 0 && type < TYPE_COUNT ? String(TYPES_NAMES[type]) : String();
}

String AnimalProperty::GetLocalizedTypeName(Type type) {
    return TextManager::Instance()->GetText(FIRST_TYPE_TEXT_ID + type, 0);
}

void AnimalProperty::ProcessLoadSave(SaveGame& save) {
    save.Update(&value);
    save.UpdateFlag(&lastTimeCollected);
    lastTime.ProcessLoadSave(save);
    const float rawBefore = lastRawTime;
    save.Update(&lastRawTime);
    if (!save.IsReading()) {
        return;
    }
    // Displays cut rounded values to whole numbers: no infinity or NaN.
    if (!std::isfinite(value)) {
        value = AnimalPropertySettings::Instance()->minimum;
    }
    if (!(lastRawTime >= 0.0f && lastRawTime <= GameTime::DAY_TIME)) {
        lastRawTime = rawBefore;
        save.FailRead("care value clock");
    }
}
