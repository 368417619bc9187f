#pragma once
// Base fixture of the game's tests: a disc of the test's own with the file
// system's shortcuts set as the main program sets them, and the game's
// runtime globals (the generator, the message box's statics, the application
// object's background deck) put back as they were found.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DiscTest.h"
#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/ErrorMessageState.h"
#include "Game/Hud/Cursor.h"
#include "Game/SceneOverlays/SceneOverlay.h"
#include "Game/Main.h"
#include "Game/Util/NumberShuffler.h"
#include "Library/File/FileSystem.h"
#include "Library/Math/Random.h"
#include "SampleDiscFiles.h"

class GameTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        savedDeck = GetMain()->GetLoadingBackgroundShuffler();
        FileSystem* files = FileSystem::Instance();
        files->Init();
        files->SetShortcut("<PP>", "wii");
        files->SetShortcut("<TP>", "Textures");
        files->SetShortcut("<CP>", "common");
    }
    void TearDown() override {
        // The HUD set, the overlays, the overlay menus and the cursor's looks
        // are program-wide: no case leaves items or flags behind, and the
        // sprites go before the texture manager.
        BaseSceneState::DestroyStaticOverlays();
        SceneOverlay::DestroyStaticOverlayMenus();
        for (BaseSceneState::OverlayInfo& info : BaseSceneState::overlayInfo) {
            info.isActive = false;
        }
        BaseSceneState::DestroyStaticHudItems();
        if (Cursor::Settings::HasInstance()) {
            Cursor::Settings::Instance()->Exit();
        }
        for (BaseSceneState::HudItemInfo& info : BaseSceneState::hudItemInfo) {
            info.isActive = false;
            info.isHovered = false;
            info.isClicked = false;
        }
        DiscTest::TearDown();
        GetMain()->GetLoadingBackgroundShuffler() = savedDeck;
        ErrorMessageState::lastResult = ErrorMessageState::OPTION_NONE;
        ErrorMessageState::saveError = false;
        // The generator's state at program start.
        Random::Seed(1);
    }

    // Copies a folder of the sample disc (relative to its root) onto the test's disc.
    void UseSampleDisc(const std::string& folder) { CopySampleDiscFolder(disc, folder); }
    // A file of the sample disc, whole.
    static std::string ReadSampleDiscFile(const std::string& path) {
        std::ifstream in(std::filesystem::path(ZORVELLO_SAMPLE_DISC) / path, std::ios::binary);
        std::ostringstream contents;
        contents << in.rdbuf();
        return contents.str();
    }

    NumberShuffler savedDeck;
};
