#pragma once
// Base fixture of the HUD's tests: started graphics and sprite managers on a
// 4:3 or 16:9 display, and steps of time in frames of 1/60 s.

#include <gtest/gtest.h>

#include "Console/Host/Host.h"
#include "GameTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"

class HudTest : public GameTest {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    void SetUp() override {
        GameTest::SetUp();
        HostGetConfig().wideScreen = wideScreen;
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        ASSERT_TRUE(SpriteManager::Instance()->Init());
    }

    // Calls update(FRAME) for that many seconds' worth of frames.
    template <class Update>
    static void Run(float seconds, Update update) {
        const int frames = static_cast<int>(seconds / FRAME + 0.5f);
        for (int i = 0; i < frames; ++i) {
            update(FRAME);
        }
    }

    bool wideScreen = false;  // the display, set before SetUp
};
