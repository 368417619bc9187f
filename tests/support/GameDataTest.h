#pragma once
// Fixture of the game data's tests: a new game with the sample disc's save
// key, and the shared generator put back to its state at program start
// afterwards.

#include "Game/GameData/GameData.h"
#include "SaveTest.h"
#include "Library/Math/Random.h"

class GameDataFixture : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        data = GameData::Instance();
        data->Init();
    }
    void TearDown() override {
        Random::Seed(1);
        SaveTest::TearDown();
    }

    // The profile clock at a time of day.
    void SetClock(int hour, int minute) { data->GetGameTime().Set(hour, minute, 0.0f); }

    GameData* data = nullptr;
};
