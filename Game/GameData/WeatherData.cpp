/*
 * NextDay places one snowfall in the forecast of the clock in use. Update turns the current time
 * of day and the settings into the three factors, and ProcessLoadSave stores only the game-day
 * forecast. GetForecastInUse chooses the local forecast when GameData is local, so NextDay and
 * Update always work on the same forecast.
 */
#include "Game/GameData/WeatherData.h"

#include <cmath>

#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGame.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"

namespace {

constexpr float HOUR = 3600.0f;
constexpr float HALF_HOUR = 1800.0f;

// (to - t) / (to - from) held to 0 to 1; a span of zero length acts as a
// step: 1 before `to`, 0 from it on.
float Falling(float t, float from, float to) {
    if (to == from) {
        return t < to ? 1.0f : 0.0f;
    }
    // With from 0 and to 3600, t 900 gives (3600 - 900) / 3600 = 0.75; times before from give 1
    // and times after to give 0.
    return Math::Clamp((to - t) / (to - from), 0.0f, 1.0f);
}

// (t - from) / (to - from) held to 0 to 1; a span of zero length acts as a
// step: 0 before `from`, 1 from it on.
float Rising(float t, float from, float to) {
    if (to == from) {
        return t < from ? 0.0f : 1.0f;
    }
    // With from 0 and to 3600, t 900 gives 900 / 3600 = 0.25.
    return Math::Clamp((t - from) / (to - from), 0.0f, 1.0f);
}

// Seconds of a settings time, its days included.
float Seconds(const GameTime& time) {
    return static_cast<float>(time.GetDay()) * GameTime::DAY_TIME + time.GetRawTime();
}

}  // namespace

// By default dawn takes the first hour of the playing day and dusk the last hour. Sunrise and
// sunset sit half an hour inside the day's bounds, and the snow lasts an hour with half-hour
// fades.
WeatherData::Settings::Settings()
    : dawnStartTime(GameTime::START_OF_DAY),
      dawnEndTime(GameTime::START_OF_DAY + HOUR),
      duskStartTime(GameTime::END_OF_DAY - HOUR),
      duskEndTime(GameTime::END_OF_DAY),
      snowDuration(HOUR),
      snowFading(HALF_HOUR),
      sunriseTime(GameTime::START_OF_DAY + HALF_HOUR),
      sunsetTime(GameTime::END_OF_DAY - HALF_HOUR) {}

WeatherData::Settings::~Settings() = default;

// Each popup hint comes right before the field it applies to, and the last SectionEnd closes the
// outer section opened here.
void WeatherData::Settings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("WeatherData::Settings", name);
    serializer->Section("Night", "");
    serializer->Hint("popup", nullptr);
    serializer->Update("Dawn Start Time", &dawnStartTime);
    serializer->Hint("popup", nullptr);
    serializer->Update("Dawn End Time", &dawnEndTime);
    serializer->Hint("popup", nullptr);
    serializer->Update("Dusk Start Time", &duskStartTime);
    serializer->Hint("popup", nullptr);
    serializer->Update("Dusk End Time", &duskEndTime);
    serializer->Hint("tooltip The color that the fog and the skydome are fading to", nullptr);
    serializer->SectionEnd();
    serializer->Section("Snow", "");
    serializer->Hint("popup", nullptr);
    serializer->Update("Snow Duration", &snowDuration);
    serializer->Hint("popup", nullptr);
    serializer->Update("Snow Fading", &snowFading);
    serializer->SectionEnd();
    serializer->Section("Sun", "");
    serializer->Hint("popup", nullptr);
    serializer->Update("Sunrise Time", &sunriseTime);
    serializer->Hint("popup", nullptr);
    serializer->Update("Sunset Time", &sunsetTime);
    serializer->SectionEnd();
    serializer->SectionEnd();
}

WeatherData::WeatherData() : held(false), nightFactor(0.0f), snowFactor(0.0f), sunFactor(0.0f) {}

WeatherData::~WeatherData() = default;

WeatherData::DayForecast& WeatherData::GetForecastInUse() {
    // Without a GameData instance the game forecast is used.
    const GameData* data = GameData::HasInstance() ? GameData::Instance() : nullptr;
    return data && data->IsLocal() ? localDayForecast : gameDayForecast;
}

void WeatherData::NextDay() {
    const float duration = Seconds(settings.snowDuration);
    const float fading = Seconds(settings.snowFading);
    const float r = Random::Float();
    DayForecast& forecast = GetForecastInUse();
    // The start falls between START_OF_DAY and END_OF_DAY minus the duration. With r at 0 the snow
    // fades in at START_OF_DAY, and with r near 1 it ends near END_OF_DAY. With the defaults the
    // four times are S, S + 1800, S + 1800 and S + 3600, so the fade-in runs straight into the
    // fade-out with no full-snow stretch.
    forecast.snowFadeInStartTime = GameTime::START_OF_DAY + r * ((GameTime::END_OF_DAY - GameTime::START_OF_DAY) - duration);
    forecast.snowFadeInEndTime = forecast.snowFadeInStartTime + fading;
    forecast.snowFadeOutStartTime = forecast.snowFadeInStartTime + duration - fading;
    forecast.snowFadeOutEndTime = forecast.snowFadeInStartTime + duration;
}

void WeatherData::Update(float) {
    if (held) {
        return;
    }
    // Only the time within the day is used, so the day number does not shift the factors; with no
    // GameData the time is 0.
    const float t = GameData::HasInstance() ? GameData::Instance()->GetTime().GetRawTime() : 0.0f;
    const float dawnEnd = Seconds(settings.dawnEndTime);
    const float duskStart = Seconds(settings.duskStartTime);
    // Night goes from 1 to 0 across dawn, stays 0 until dusk, then rises to 1. With the defaults
    // it is 0.75 at 900 s after START_OF_DAY.
    if (t < dawnEnd) {
        nightFactor = Falling(t, Seconds(settings.dawnStartTime), dawnEnd);
    } else {
        nightFactor = t >= duskStart ? Rising(t, duskStart, Seconds(settings.duskEndTime)) : 0.0f;
    }
    const DayForecast& forecast = GetForecastInUse();
    if (t >= forecast.snowFadeInStartTime && t < forecast.snowFadeInEndTime) {
        // One minus Falling over the fade-in rises from 0 to 1, giving 0.5 halfway through;
        // outside the span from fade-in start to fade-out end the factor is 0.
        snowFactor = 1.0f - Falling(t, forecast.snowFadeInStartTime, forecast.snowFadeInEndTime);
    } else if (t >= forecast.snowFadeInEndTime && t < forecast.snowFadeOutStartTime) {
        snowFactor = 1.0f;
    } else if (t >= forecast.snowFadeOutStartTime && t < forecast.snowFadeOutEndTime) {
        snowFactor = Falling(t, forecast.snowFadeOutStartTime, forecast.snowFadeOutEndTime);
    } else {
        snowFactor = 0.0f;
    }
    // The sun factor is 0 until sunrise, 1 from sunset on, and linear in between.
    sunFactor = Rising(t, Seconds(settings.sunriseTime), Seconds(settings.sunsetTime));
}

void WeatherData::ProcessLoadSave(SaveGame& save) {
    save.BeginSection("Weather Data");
    // Read into a copy: the forecast changes only when every time is finite.
    DayForecast forecast = gameDayForecast;
    save.Update(&forecast.snowFadeInStartTime);
    save.Update(&forecast.snowFadeInEndTime);
    save.Update(&forecast.snowFadeOutStartTime);
    save.Update(&forecast.snowFadeOutEndTime);
    // The check runs only when reading, after all four times are in, so a bad value leaves the
    // previous forecast whole.
    if (save.IsReading() && !save.WasError()) {
        if (std::isfinite(forecast.snowFadeInStartTime) && std::isfinite(forecast.snowFadeInEndTime) &&
            std::isfinite(forecast.snowFadeOutStartTime) && std::isfinite(forecast.snowFadeOutEndTime)) {
            gameDayForecast = forecast;
        } else {
            save.FailRead("snow time");
        }
    }
    save.EndSection();
}
