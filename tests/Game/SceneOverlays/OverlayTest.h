/*
 * Builds on HudTest's set-up in a fixed order: sample folders, texts and input first, then the
 * rumble pattern and game data, then each cast is created, its static objects made and its
 * settings loaded. Two Reports() calls bracket the overlay loads, so loadLog holds what those
 * loads report, apart from the HUD's. Tests reach the results through the validation menu and
 * pause overlay pointers taken from the program-wide objects. Input drives remote 0 of the host
 * and runs both the input library and the fixture's mapper for one frame. The mapper stays
 * registered with InputController until TearDown.
 */
#pragma once
// Base fixture of the overlays' tests: the sample disc's HUD, overlay-menu and
// pause-overlay settings loaded into the program-wide objects as the game's
// start-up loads them with the cursor's looks, the English texts, a rumble pattern for hovering, and
// frames of the remote's pointer and buttons read through the game's mapper.

#include <string>

#include "Console/Host/KPADHost.h"
#include "Console/Host/WPADHost.h"
#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/GameData/GameData.h"
#include "Game/Hud/Cursor.h"
#include "Game/Input/ForceFeedback.h"
#include "Game/Input/InputMapperGame.h"
#include "Game/SceneOverlays/OverlayMenu.h"
#include "Game/SceneOverlays/PauseOverlay.h"
#include "Game/SceneOverlays/ValidationMenu.h"
#include "../Hud/HudTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Text/TextManager.h"
#include "SettingsText.h"

class OverlayTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        for (const char* folder : {"common", "common/settings", "common/hud_textures", "common/misc_textures"}) {
            UseSampleDisc(folder);
        }
        TextManager::Instance()->Init(LANGUAGE_ENGLISH);
        WiiInput::Instance()->Init();
        InputController::Instance()->RegisterInputMapper(&mapper);
        InputController::Instance()->enabled = true;
        ForceFeedback* rumble = ForceFeedback::Instance();
        rumble->Init();
        // The pattern is read from inline settings text holding one entry named MenuButtonHover;
        // the ASSERT stops SetUp if the text fails to parse.
        ASSERT_TRUE(ReadSettings(*rumble,
                                 "[Rumble] \"Force Feedback\"\n{\n    \"Count\" 1\n    \"name  1\" \"MenuButtonHover\"\n"
                                 "    \"pulse  1\" 0.05\n    \"pause  1\" 0.05\n    \"time  1\" 0.1\n}\n",
                                 "Force Feedback"));
        GameData::Instance()->Init();
        CastManager* casts = CastManager::Instance();
        Cast* looks = casts->CreateCast(Cursor::Settings::CAST_NAME, "<CP>/settings/Cursor.txt",
                                        Cast::GROUP_PERSISTENT, false);
        // Cursor settings are initialised between creating the looks cast and loading its
        // settings.
        Cursor::Settings::Instance()->Init();
        casts->LoadSettings(looks, nullptr);
        Cast* hud = casts->CreateCast(BaseSceneState::HUD_CAST_NAME, "<CP>/settings/Hud.txt", Cast::GROUP_PERSISTENT,
                                      true);
        // Static HUD items are created after their cast exists and before its settings load, the
        // same order the overlay menus and overlays follow below.
        BaseSceneState::CreateStaticHudItems();
        casts->LoadSettings(hud, nullptr);
        // The returned text is dropped, so the later call's text covers only the overlay menus'
        // and overlays' loads.
        Reports();
        SceneOverlay::CreateStaticOverlayMenus();
        OverlayMenu::LoadSettings();
        BaseSceneState::CreateStaticOverlays();
        BaseSceneState::LoadStaticOverlaySettings();
        loadLog = Reports();
        // The cast relies on the validation slot holding a ValidationMenu.
        menu = static_cast<ValidationMenu*>(SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_VALIDATION));
        pause = BaseSceneState::pauseOverlay;
    }
    void TearDown() override {
        // Unregistered before the base tear-down so the program-wide controller keeps no pointer
        // to this fixture's mapper once it is destroyed.
        InputController::Instance()->UnregisterInputMapper(&mapper);
        HudTest::TearDown();
    }

    // One frame's input: the pointer at a point of the virtual screen and the
    // buttons tapped in it.
    void Input(const Vector2& at, u32 tapped = 0) {
        HostRemote& remote = HostGetRemote(0);
        remote.connected = true;
        remote.pointerValid = true;
        // Maps the 800 by 600 virtual screen onto -1..1: x 400 gives 0, y 260 gives about -0.133,
        // and x 0 gives -1.
        remote.pointerX = at.x / 400.0f - 1.0f;
        remote.pointerY = at.y / 300.0f - 1.0f;
        remote.tapped = tapped;
        // Held mirrors tapped, so a button counts as both pressed this frame and down.
        remote.held = tapped;
        // The library is updated before the mapper so the mapper reads this frame's remote state.
        WiiInput::Instance()->Update(FRAME);
        mapper.Update(FRAME);
    }

    // The search restarts one character past each hit, so overlapping hits count: "aa" in "aaa"
    // gives 2.
    static int Count(const std::string& text, const std::string& what) {
        int count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++count;
        }
        return count;
    }

    InputMapperGame mapper;
    std::string loadLog;
    ValidationMenu* menu = nullptr;
    PauseOverlay* pause = nullptr;
};
