#pragma once
// Fixture of the game models' tests: the terrain's world fixture (the model
// scene over a disc of the test's own, the terrain manager started) with the
// sample disc's figures, bird and sky copied, and the default profile's
// avatar data (female, veterinary).

#include <memory>
#include <string>

#include "Game/GameData/GameData.h"
#include "Game/Main.h"
#include "Game/GameModel.h"
#include "Game/ModelManager.h"
#include "Library/Math/Random.h"
#include "Library/Terrain/TerrainWorldTest.h"

class GameModelTest : public TerrainWorldTest {
protected:
    static constexpr const char* FEMALE_FILE = "<CP>/models/MainCharacter_Female_Vet.rig";
    static constexpr const char* FEMALE_MODEL = "MainCharacter_Female_RigRootBone";
    static constexpr const char* FEMALE_WALK = "MainCharacter_Female_Animation_Walk_Loop";
    static constexpr const char* FEMALE_IDLE = "MainCharacter_Female_Animation_Idle";
    static constexpr const char* FEMALE_JOG = "MainCharacter_Female_Animation_Jog_Loop";

    void SetUp() override {
        TerrainWorldTest::SetUp();
        CopySampleFigure();
        GameData::Instance()->GetAvatarData().Reset();
        Random::Seed(1);
    }
    void TearDown() override {
        Random::Seed(1);  // the generator's start state, for the next case
        TerrainWorldTest::TearDown();
    }

    static int Count(const std::string& text, const std::string& part) {
        int count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    static ModelManager* Models() { return ModelManager::Instance(); }

    // The female figure with its three locomotion animations loaded.
    static RigModel* Figure() {
        for (const char* name : {FEMALE_WALK, FEMALE_IDLE, FEMALE_JOG}) {
            Scene()->Load(String::Create("<CP>/animations/%s.rig", name), RigScene::LOADFLAG_DEFAULT, true);
        }
        return Models()->CreateRigModel(FEMALE_MODEL, FEMALE_FILE, false);
    }
};
