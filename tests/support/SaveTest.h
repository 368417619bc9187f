#pragma once
// Base fixture of tests that write or read saves: the sample disc's save key
// is set for the case, as the program sets it at start-up, and forgotten
// afterwards.

#include <gtest/gtest.h>

#include "Game/SaveGame/SaveGame.h"
#include "HostTest.h"
#include "SaveFiles.h"

class SaveTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(SaveGame::SetMagicKey(DiscSaveKey(ZORVELLO_SAMPLE_DISC).c_str()));
    }
    void TearDown() override {
        SaveGame::ResetMagicKey();
        HostTest::TearDown();
    }
};
