#pragma once
// Fixture of the game data's tests: a new game, and the shared generator put
// back to its state at program start afterwards.

#include "Game/GameData/GameData.h"
#include "HostTest.h"
#include "Library/Math/Random.h"

class GameDataFixture : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        data = GameData::Instance();
        data->Init();
    }
    void TearDown() override {
        Random::Seed(1);
        HostTest::TearDown();
    }

    // The profile clock at a time of day.
    void SetClock(int hour, int minute) { data->GetGameTime().Set(hour, minute, 0.0f); }

    GameData* data = nullptr;
};
