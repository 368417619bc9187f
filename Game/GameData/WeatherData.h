#pragma once
// The light of the day and the day's snow, from the clock in use: the times
// of dawn, dusk, sunrise and sunset, the length of the daily snowfall and a
// forecast of when today's snow falls give three factors in 0 to 1 (night,
// snow, sun) that the sky, fog, shadows, lens flares and snow read.

#include "Game/GameData/GameTime.h"
#include "Library/Base/Object.h"

class SaveGame;

class WeatherData {
public:
    // The configurable times: the member "Weather Data Settings" of the cast "global".
    class Settings : public Object {
    public:
        Settings();
        ~Settings() override;
        // Section "WeatherData::Settings": subsections "Night", "Snow", "Sun".
        void Serialize(Serializer* serializer, const char* name) override;

        GameTime dawnStartTime;
        GameTime dawnEndTime;
        GameTime duskStartTime;
        GameTime duskEndTime;
        GameTime snowDuration;
        GameTime snowFading;
        GameTime sunriseTime;
        GameTime sunsetTime;
    };

    // When one day's snow fades in and out, in seconds of the day.
    struct DayForecast {
        float snowFadeInStartTime = 0.0f;
        float snowFadeInEndTime = 0.0f;
        float snowFadeOutStartTime = 0.0f;
        float snowFadeOutEndTime = 0.0f;
    };

    WeatherData();
    virtual ~WeatherData();

    // Nothing: the forecast rolls at NextDay.
    void Reset() {}
    // Rolls the forecast of the clock in use: one snowfall of the settings'
    // length at a random moment of the playing day.
    void NextDay();
    // Recomputes the factors from the clock in use, unless held.
    void Update(float seconds);
    float GetLightFactor() const { return (1.0f - nightFactor) * (1.0f - snowFactor); }
    // Section "Weather Data": the profile forecast's four times. Times that
    // are not finite fail the read.
    void ProcessLoadSave(SaveGame& save);

    Settings& GetSettings() { return settings; }
    const DayForecast& GetGameDayForecast() const { return gameDayForecast; }
    const DayForecast& GetLocalDayForecast() const { return localDayForecast; }

private:
    DayForecast& GetForecastInUse();

    Settings settings;
    DayForecast gameDayForecast;
    DayForecast localDayForecast;

public:
    // Set by the end-of-day overlay and the PDA when they start the next day,
    // so the light stays until the next scene starts and clears it.
    bool held;
    float nightFactor;  // 1 night, 0 full day
    float snowFactor;   // 0 no snow, 1 full snow
    float sunFactor;    // 0 at sunrise, 1 at sunset
};
