// The game's settings objects read from a cast file: the rumble patterns, a
// text style, a text block, button settings and a button, a control-hint icon
// and its settings, a circle and a rectangle, each under its member name; the
// file's dynamic blocks create further styles by class name.

#include "Game/Input/ForceFeedback.h"
#include "Game/Text/GameFontStyle.h"
#include "Game/Text/GameText.h"
#include "Game/Util/Circle.h"
#include "Game/Util/GameButton.h"
#include "Game/Util/SerializableFRect.h"
#include "Game/Util/TutorialIconSystem.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(GameSettings) {
    FuzzHost host;
    host.WriteDisc("common/settings/fuzz.txt", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    GraphicsManager::Instance()->Init(nullptr);
    ForceFeedback* rumble = ForceFeedback::Instance();
    rumble->Init();
    {
        GameFontStyle style;
        GameText text;
        GameButton::GameButtonSettings buttonSettings;
        GameButton button(&buttonSettings);
        TutorialIconSystem::Icon icon;
        TutorialIconSystem::Settings iconSettings;
        Circle circle;
        SerializableFRect rect;
        CastManager* manager = CastManager::Instance();
        Cast* cast = manager->CreateCast("fuzz", "<CP>\\settings\\fuzz.txt", Cast::GROUP_GAMESTATE, false);
        cast->AddMember(rumble, "Force Feedback", false);
        cast->AddMember(&style, "Style", false);
        cast->AddMember(&text, "Caption", false);
        cast->AddMember(&buttonSettings, "Button Settings", false);
        cast->AddMember(&button, "Button", false);
        cast->AddMember(&icon, "Icon", false);
        cast->AddMember(&iconSettings, "Settings", false);
        cast->AddMember(&circle, "Circle", false);
        cast->AddMember(&rect, "Rect", false);
        manager->LoadSettings(cast, nullptr);
        // What the game does next with what it read.
        rumble->PlayRumble("MenuButtonHover", 0, true, false);
        rumble->Update(0.5f);
        button.hovered = true;
        button.Update(0.1f);
        text.Update(0.1f);
        manager->DestroyGroup(Cast::GROUP_GAMESTATE);
    }
    rumble->Exit();
}
