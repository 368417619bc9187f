/*
 * Runs the engine's frame cycle for one main game state, a stack of overlay states and an optional
 * error state. Init starts the file system, graphics, sound, text, messages and sprites, creates
 * the persistent casts and then switches straight to the configured start state; Exit stops them
 * again. A switch is stored in nextGame and nextParams and carried out by Update once switchTimer
 * has dropped below zero, and the loading screen's opacity follows the timer on the way out and
 * back in. Update gives the frame's time only to the topmost layer, while Render draws every
 * layer.
 */
#include "Library/Main/MainProgram.h"

#include <algorithm>

#include "Console/OS.h"
#include "Library/Base/Factory.h"
#include "Library/Base/FreeVector.h"
#include "Library/Debug/Debug.h"
#include "Library/Debug/DebugDisplay.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/wii/NandFileSystem.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Message/MessageServer.h"
#include "Library/Platform/wii/HomeButton.h"
#include "Library/Sound/MusicPlayer.h"
#include "Library/Sound/SoundEngine.h"
#include "Library/Sound/wii/SampleManager.h"
#include "Library/Text/Font.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"
#include "Library/Util/TimeInfo.h"

namespace {

// A start state of exactly this name puts off OnInit until the first switch that Update performs.
constexpr const char* STRAP_REMINDER_STATE = "StrapReminderState";
// The length of the name above: SwitchImmediately compares only this many leading characters, so
// any class name that starts with it counts as well.
constexpr size_t STRAP_REMINDER_LENGTH = 18;

// Bounds the loading-screen opacity, which the fade formula pushes past 1 once switchTimer goes
// negative.
float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

// Uses the OS tick clock and serves only to log how long a state's initialisation took.
double SecondsSince(OSTime start) { return OSTicksToSeconds(OSGetTime() - start); }

}  // namespace

// Init reads the installed callbacks again, so callbacks installed after construction are still
// used.
MainProgram::MainProgram() : mainCallbacks(GetInstalledMainCallbacks()) {}

// Frees whatever Exit did not already free: Exit nulls these pointers and empties the vector, so
// nothing is deleted twice.
MainProgram::~MainProgram() {
    delete errorState;
    for (OverlayState* overlay : overlayStates) {
        delete overlay;
    }
    delete game;
    delete debugFont;
}

void MainProgram::SetInputEnabled(bool enabled) { InputController::Instance()->enabled = enabled; }

void MainProgram::SetLoadingOpacity(float opacity) { GetGameHooks().SetLoadingScreenOpacity(opacity); }

bool MainProgram::Init() {
    OSReport("Calling MainProgram::Init.\n");
    // Read again in case the installed callbacks changed after construction.
    mainCallbacks = GetInstalledMainCallbacks();
    hasExited = false;

    // Core.
    mainFlags[MAINFLAG_REMOTE_LOST] = false;
    mainFlags[MAINFLAG_NUNCHUK_MISSING] = false;
    FileSystem* files = FileSystem::Instance();
    files->Init();
    CommonSettings* settings = CommonSettings::Instance();
    // The configured start state becomes the pending switch; the settings keep their own copy of
    // the parameters.
    nextGame = settings->startState;
    nextParams = settings->startStateParams;
    OSReport("StartState: [%s] ProjectPath: [%s]\n", nextGame.CStr(), settings->projectPath.CStr());
    // Set before the casts below, whose paths begin with <CP>.
    files->SetShortcut("<PP>", settings->projectPath);
    files->SetShortcut("<TP>", "Textures");
    files->SetShortcut("<CP>", settings->commonPath);
    NandFileSystem::Instance()->Init();
    // The game's core hook runs once the file system and NAND are ready, before graphics and sound
    // start.
    if (mainCallbacks) {
        mainCallbacks->OnInitCore();
    }

    // Graphics and sound.
    Rig::Instance()->Init();
    SoundEngine::Instance()->Init();
    SampleManager::Instance()->Init(handle);

    // Text.
    TextDisplay::Instance()->Init();
    // This object owns the debug font: Exit and the destructor delete it, and the text display
    // only receives the pointer under "debug".
    debugFont = new Font;
    debugFont->Create(settings->fontTexturePath + "debug.tga", Font::CHARSET_EUROPE);
    TextDisplay::Instance()->AddFont("debug", debugFont);
    TextManager::Instance()->Init(settings->gameLanguage);

    // Stuff.
    MessageServer::Instance()->Init();
    DebugDisplay::Instance();
    SpriteManager::Instance()->Init();

    // The persistent casts are created here and loaded later by the game.
    CastManager* casts = CastManager::Instance();
    Cast* misc = casts->CreateCast("misc", "<CP>\\settings\\misc.txt", Cast::GROUP_PERSISTENT, false);
    misc->AddMember(SoundEngine::Instance(), "SoundEngine", false);
    misc->AddMember(DebugDisplay::Instance(), "Debug Display", false);
    Cast* global = casts->CreateCast("global", "<CP>\\settings\\global.txt", Cast::GROUP_PERSISTENT, false);
    // GetGameHooks answers null when no game is installed, and the global cast then holds only the
    // common settings.
    if (Object* gameSettings = GetGameHooks().GetGameSettings()) {
        global->AddMember(gameSettings, "Game Settings", false);
    }
    global->AddMember(settings, "Common Settings", false);

    // With a strap-reminder start, OnInit runs in Update just before the first switch instead, so
    // it runs at most once either way.
    if (nextGame == STRAP_REMINDER_STATE) {
        delayedInit = true;
    }
    if (!delayedInit && mainCallbacks) {
        mainCallbacks->OnInit();
    }

    // switchTimer 0 with nextGame cleared makes Update fade the loading screen out: after 0.15 s
    // of a 0.3 s fadeTime its opacity is 0.5.
    game = nullptr;
    switchTimer = 0.0f;
    isFading = true;
    iWiiRemoteNunchukReconnectTime = 0.0f;
    // Input stays off until the fade-out ends in Update.
    SetInputEnabled(false);
    if (mainCallbacks) {
        mainCallbacks->OnStateSwitch(nextGame, nextParams);
    }
    // The loading screen is drawn at full opacity into the frame being drawn before the start
    // state is built.
    SetLoadingOpacity(1.0f);
    GetGameHooks().RenderLoadingScreen(false);

    // The parameters move out so a state that requests a switch from its Init
    // cannot change them underneath.
    const String name = nextGame;
    GameState::ParamList params = nextParams;
    SwitchImmediately(name, params);
    OSReport("SwitchImmediately.\n");
    return true;
}

void MainProgram::RequestSwitch(const char* name, GameState::ParamList& params) {
    // nextGame is empty exactly when no switch is pending; SwitchImmediately and Exit clear it.
    // Requests are not queued.
    if (!nextGame.IsEmpty()) {
        return;
    }
    if (GetGameHooks().IsLoadingScreenActive()) {
        return;
    }
    Switch(name, params);
}

void MainProgram::Switch(const char* name, GameState::ParamList& params) {
    OSReport("SetGame: %s\n", name ? name : "");
    nextGame = name;
    // A caller may pass nextParams itself, and the copy is then skipped.
    if (&params != &nextParams) {
        nextParams = params;
    }
    // The timer starts at fadeTime, and each Update subtracts the frame time and sets the opacity
    // to 1 - switchTimer/fadeTime: with fadeTime 0.3 and 0.1 s frames the opacity goes about 0.33,
    // 0.67, 1, 1, and the switch happens on the next frame, once the timer is negative.
    switchTimer = fadeTime;
    if (mainCallbacks) {
        mainCallbacks->OnStateSwitch(nextGame, nextParams);
    }
}

void MainProgram::DeleteOverlayStates() {
    while (!overlayStates.empty()) {
        // Pops from the top, so each overlay is off the list before its Exit runs.
        OverlayState* overlay = overlayStates.back();
        overlayStates.pop_back();
        overlay->Exit();
        delete overlay;
    }
    FreeVector(overlayStates);
}

void MainProgram::SwitchImmediately(const char* name, GameState::ParamList& params) {
    // The name and parameters may be nextGame and nextParams themselves.
    const String stateName(name);
    GameState::ParamList stateParams = params;

    // The error state is left alone and survives the switch.
    SetInputEnabled(false);
    if (game) {
        DeleteOverlayStates();
        game->Exit();
        delete game;
        game = nullptr;
    }
    // Any state except the strap reminder enables the Home button and lets the loading screen show
    // its Home-disabled icon; the strap reminder leaves both as they were.
    if (String(stateName.Left(static_cast<int>(STRAP_REMINDER_LENGTH))) != STRAP_REMINDER_STATE) {
        HomeButton::Instance()->Enable();
        GetGameHooks().AllowLoadingScreenHomeDisabledIcon(true);
    }
    OSReport("Create GameState: %s\n", stateName.CStr());
    game = GenericFactory<GameState>::Instance().Create(stateName, true);
    // An unknown class name shuts the whole program down through Exit.
    if (!game) {
        Error("MainProgram::SetGame Unknown GameState <%s>", stateName.CStr());
        Exit();
    } else {
        OSReport("Init GameState: %s\n", stateName.CStr());
        SetLoadingOpacity(1.0f);
        // A complete frame of its own, so the loading screen stays on screen while the state
        // initialises.
        GetGameHooks().RenderLoadingScreen(true);
        const OSTime start = OSGetTime();
        game->SetInitParameters(stateParams);
        game->Init();
        // One zero-length update follows Init before the first real frame.
        game->Update(0.0f);
        OSReport("Init duration: %fs\n", SecondsSince(start));
        if (mainCallbacks) {
            mainCallbacks->OnStateSwitchComplete(stateName, stateParams);
        }
        GetGameHooks().RenderLoadingScreen(true);
        GetGameHooks().RenderLoadingScreen(true);
    }
    // Cleared after the new state's Init and Update, so a switch requested during them does not
    // survive.
    FreeVector(nextParams);
    nextGame.Clear();
}

bool MainProgram::Update(float seconds) {
    // After Exit nothing runs, and false tells the caller the loop is over.
    if (hasExited) {
        return false;
    }
    TimeInfo::Instance()->Update(seconds);
    SoundEngine::Instance()->Update(seconds);

    // With the loading screen down, a Home press shows the Home menu and skips the rest of this
    // frame: no state update, no fade progress and no cursor. Time and sound above have already
    // advanced.
    if (!GetGameHooks().IsLoadingScreenActive() && InputController::Instance()->ReadInput(INPUT_HOME, -1) != 0.0f) {
        iWiiRemoteNunchukReconnectTime = 0.0f;
        OSReport("Home pressed!\n");
        HomeButton::Instance()->Show();
        return true;
    }

    WiiInput* input = WiiInput::Instance();
    // Each frame with remote 0 disconnected sets the countdown back to 0.9 s, and connected frames
    // count it down; with 0.45 s frames the flag clears on the second connected frame.
    if (iWiiRemoteNunchukReconnectTime > 0.0f) {
        iWiiRemoteNunchukReconnectTime = std::max(0.0f, iWiiRemoteNunchukReconnectTime - seconds);
    }
    const bool connected = input->IsConnected(0);
    if (!connected) {
        iWiiRemoteNunchukReconnectTime = KWiiRemoteNunchukReconnectTimeOut;
    }
    SetMainFlag(MAINFLAG_REMOTE_LOST, !connected || iWiiRemoteNunchukReconnectTime > 0.0f);
    // SetMainFlag calls OnMainFlagsChanged only on a real change, so both flags can be set every
    // frame.
    SetMainFlag(MAINFLAG_NUNCHUK_MISSING, input->GetDeviceType(0) != static_cast<uint32_t>(WiiInput::DEVICE_NUNCHUK));

    // Three phases: a pending switch fades the loading screen in and then switches; afterwards
    // switchTimer climbs back to fadeTime while the screen fades out; after that the game runs
    // with input on.
    if (!nextGame.IsEmpty()) {
        isFading = true;
        SetInputEnabled(false);
        if (switchTimer >= 0.0f) {
            switchTimer -= seconds;
            SetLoadingOpacity(Clamp01(1.0f - switchTimer / fadeTime));
            UpdateStates(seconds);
        } else {
            // The strap reminder's postponed OnInit runs here, right before the first switch that
            // Update performs.
            if (delayedInit) {
                if (mainCallbacks) {
                    mainCallbacks->OnInit();
                }
                delayedInit = false;
            }
            SwitchImmediately(nextGame, nextParams);
        }
    } else if (switchTimer < fadeTime) {
        // A timer left negative by the fade-in is set to 0 first, so the fade-out starts at full
        // opacity.
        if (switchTimer < 0.0f) {
            switchTimer = 0.0f;
        } else {
            switchTimer += seconds;
        }
        SetLoadingOpacity(Clamp01(1.0f - switchTimer / fadeTime));
        UpdateStates(seconds);
    } else {
        // This happens once per fade: the opacity drops to 0 and an active loading screen is
        // ended. isFading stays false until the next switch.
        if (isFading) {
            SetLoadingOpacity(0.0f);
            if (GetGameHooks().IsLoadingScreenActive()) {
                GetGameHooks().EndLoadingScreen();
            }
        }
        isFading = false;
        // OnUpdate runs only in the steady phase, never during a fade.
        if (mainCallbacks) {
            mainCallbacks->OnUpdate(seconds);
        }
        SetInputEnabled(true);
        UpdateStates(seconds);
    }

    GetGameHooks().UpdateCursor(seconds);
    return true;
}

void MainProgram::UpdateStates(float seconds) {
    if (hasExited) {
        return;
    }
    // Only the topmost layer advances: the error state, else the top overlay, else the main state.
    // The layers beneath are frozen.
    if (errorState) {
        errorState->Update(seconds);
        // Only an error state that is an OverlayState can end itself, by IsActive turning false;
        // any other kind stays until SetErrorState(nullptr).
        OverlayState* overlay = dynamic_cast<OverlayState*>(errorState);
        if (overlay && !overlay->IsActive()) {
            SetErrorState(nullptr, nullptr);
        }
    } else if (!overlayStates.empty()) {
        overlayStates.back()->Update(seconds);
    } else if (game) {
        game->Update(seconds);
    }
    // An inactive top overlay is removed even while an error state holds the frame, and at most
    // one is removed per frame.
    if (!overlayStates.empty() && !overlayStates.back()->IsActive()) {
        PopOverlay(overlayStates.back());
    }
}

OverlayState* MainProgram::PushOverlay(const char* name, GameState::ParamList& params) {
    OSReport("Push Overlay GameState: %s\n", name ? name : "");
    GameState* created = GenericFactory<GameState>::Instance().Create(String(name), true);
    OverlayState* overlay = dynamic_cast<OverlayState*>(created);
    if (!overlay) {
        // Not an overlay state: never pushed, and not kept either.
        delete created;
        Message("MainProgram::SetGame Unknown Overlay GameState <%s>", name ? name : "");
        // An unknown name or a class that is not an overlay ends the whole program.
        Exit();
        return nullptr;
    }
    OSReport("Init Overlay GameState: %s (%p)\n", name, static_cast<void*>(overlay));
    // Pushed before SetInitParameters and Init, so during its Init the overlay is already on top
    // and GetOverlay finds it.
    overlayStates.push_back(overlay);
    overlay->SetInitParameters(params);
    overlay->Init();
    return overlay;
}

void MainProgram::PopOverlay(GameState* state) {
    // Removes an overlay at any depth; null or a state not in the list is ignored and never
    // deleted here.
    auto found = std::find(overlayStates.begin(), overlayStates.end(), state);
    if (!state || found == overlayStates.end()) {
        return;
    }
    // Taken off the list before Exit and delete, so the list never holds a freed pointer.
    overlayStates.erase(found);
    state->Exit();
    delete state;
}

void MainProgram::PopOverlay(const char* name) { PopOverlay(GetOverlay(name)); }

OverlayState* MainProgram::GetOverlay(const char* name) const {
    if (!name) {
        return nullptr;
    }
    // Searches from the bottom of the stack, so with duplicates the oldest overlay of that class
    // is returned.
    for (OverlayState* overlay : overlayStates) {
        if (String(overlay->GetClassName()) == name) {
            return overlay;
        }
    }
    return nullptr;
}

GameState* MainProgram::SetErrorState(const char* name, GameState::ParamList* params) {
    if (!name) {
        OSReport("MainProgram::SetErrorState: Removing error state.\n");
        if (errorState) {
            errorState->Exit();
            delete errorState;
            errorState = nullptr;
        }
        return nullptr;
    }
    OSReport("MainProgram::SetErrorState: %s\n", name);
    GameState* state = GenericFactory<GameState>::Instance().Create(String(name), true);
    // An unknown name shuts the program down; the current error state stays until Exit deletes it.
    if (!state) {
        Message("MainProgram::SetErrorState Unknown Error GameState <%s>", name);
        Exit();
        return nullptr;
    }
    // A replaced error state is exited and deleted, never left behind.
    if (errorState) {
        errorState->Exit();
        delete errorState;
        errorState = nullptr;
    }
    // Rumble stops whenever an error state is set.
    GetGameHooks().StopAllRumble();
    OSReport("Init ErrorState: %s (%p)\n", name, static_cast<void*>(state));
    GameState::ParamList none;
    // A null params pointer initialises the state with an empty list.
    state->SetInitParameters(params ? *params : none);
    state->Init();
    errorState = state;
    return state;
}

void MainProgram::SetMainFlag(MainFlag flag, bool value) {
    if (mainFlags[flag] == value) {
        return;
    }
    mainFlags[flag] = value;
    if (mainCallbacks) {
        mainCallbacks->OnMainFlagsChanged();
    }
}

// Only the main state counts here; overlays and the error state do not.
bool MainProgram::IsInitialized() { return game && game->IsInitialized(); }

bool MainProgram::SystemMessage(const char* name, void* a, void* b) {
    return IsInitialized() ? game->SystemMessage(name, a, b) : false;
}

int MainProgram::OnMessage(int message, void* data) {
    // Every overlay, from bottom to top, and then the main state receive each message. The error
    // state receives none, and the result is always 0.
    for (OverlayState* overlay : overlayStates) {
        overlay->OnMessage(message, data);
    }
    if (game) {
        game->OnMessage(message, data);
    }
    return 0;
}

void MainProgram::OnPauseMenu(bool open) {
    if (game) {
        GetGameHooks().OnPauseMenu(game, open);
    }
}

void MainProgram::Resize(int width, int height) { GraphicsManager::Instance()->Resize(width, height); }

bool MainProgram::Render() {
    // Until a main state exists, neither Render nor Present draws anything.
    if (!game || hasExited) {
        return false;
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    if (!graphics->BeginRender()) {
        return false;
    }
    SpriteManager* sprites = SpriteManager::Instance();
    // While the Home menu shows, the frame holds only a black backdrop and the menu, and no state
    // is drawn.
    if (HomeButton::Instance()->IsShown()) {
        FRect screen(0.0f, 0.0f, static_cast<float>(sprites->GetVirtualScreenWidth()),
                     static_cast<float>(sprites->GetVirtualScreenHeight()));
        // On 16:9 the backdrop is widened by the stretch factor and moved left by half the added
        // width so it stays centred: a 640-wide screen becomes 853.3 wide, starting at x = -106.7.
        if (CommonSettings::Instance()->GetAspectRatio() == EAspectRatio16x9) {
            const float added = screen.width * CommonSettings::Instance()->GetAspectRatioStretchFactor() - screen.width;
            screen.width += added;
            screen.x -= added * 0.5f;
        }
        sprites->BeginRender();
        sprites->RenderBox(screen, Color::BLACK);
        sprites->EndRender();
        graphics->Sync();
        HomeButton::Instance()->Render();
        graphics->Sync();
        graphics->EndRender();
        return true;
    }

    // The 3D pass follows the layer order: main state, overlays from bottom to top, then the error
    // state.
    game->Render();
    for (OverlayState* overlay : overlayStates) {
        overlay->Render();
    }
    if (errorState) {
        errorState->Render();
    }

    sprites->BeginRender();
    // In the 2D batch, the main state's debug output comes after the overlays but under the error
    // state, the cursor and the loading screen.
    game->Render2d();
    for (OverlayState* overlay : overlayStates) {
        overlay->Render2d();
    }
    game->RenderDebug();
    if (errorState) {
        errorState->Render2d();
    }
    // The cursor is drawn here only when the game does not draw it itself.
    if (!GetGameHooks().IsCursorCustomRender()) {
        GetGameHooks().RenderCursor();
    }
    // The loading screen is drawn while switchTimer is at most fadeTime, which covers both fades;
    // its opacity is set in Update.
    if (switchTimer <= fadeTime) {
        GetGameHooks().RenderLoadingScreen(false);
    }
    sprites->EndRender();

    graphics->EndRender();
    return true;
}

bool MainProgram::Present() {
    if (!game) {
        return false;
    }
    GraphicsManager::Instance()->Present();
    return true;
}

bool MainProgram::Exit() {
    // Exit may be reached from inside a switch or a push; it runs once.
    if (hasExited) {
        return true;
    }
    hasExited = true;
    nextGame.Clear();
    if (errorState) {
        // Each pointer is cleared before its state's Exit runs, so code reached from that Exit
        // already finds the state gone.
        GameState* state = errorState;
        errorState = nullptr;
        state->Exit();
        delete state;
    }
    // States go from the top down (error, overlays, main), then OnExit runs, then the managers
    // stop.
    DeleteOverlayStates();
    if (game) {
        GameState* state = game;
        game = nullptr;
        state->Exit();
        delete state;
    }
    if (mainCallbacks) {
        mainCallbacks->OnExit();
    }
    SpriteManager::Instance()->Exit();
    MessageServer::Instance()->Exit();
    delete debugFont;
    debugFont = nullptr;
    TextDisplay::Instance()->Exit();
    TextManager::Instance()->Exit();
    // The persistent casts are destroyed before SoundEngine, one of their members, exits.
    CastManager::Instance()->DestroyGroup(Cast::GROUP_PERSISTENT);
    CastManager::Instance()->Clear();
    Rig::Instance()->Exit();
    MusicPlayer::Instance()->Exit();
    SoundEngine::Instance()->Exit();
    SampleManager::Instance()->Exit();
    NandFileSystem::Instance()->Exit();
    // The file system stops last, after the NAND file system.
    FileSystem::Instance()->Exit();
    return true;
}
