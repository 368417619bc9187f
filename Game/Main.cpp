/*
 * Acts as the game's callback object for the main program; one static instance installs itself
 * during static initialisation. OnInitCore seeds the random numbers, registers the start-up
 * packages, the input mapper and the fonts, and loads the loading screen's settings and any saved
 * settings. OnInit then adds the game packages and creates the game data and the settings casts.
 * On each state switch the loading screen is set up from LOADING_TABLE, and once the switch is
 * complete the controller flags choose an error overlay. OnUpdate then opens or closes that
 * overlay. OnExit tears down in roughly the reverse order, and most other members only forward to
 * a singleton.
 */
#include "Game/Main.h"

#include "Game/GameSettings.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Console/OS.h"
#include "Game/Animal/Property/AnimalPropertySettings.h"
#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/BaseState.h"
#include "Game/Character/DialogSystem.h"
#include "Game/ErrorMessageState.h"
#include "Game/GameData/EventManager.h"
#include "Game/GameData/FixedTimeSettings.h"
#include "Game/GameData/GameData.h"
#include "Game/GameData/GameDataParameter.h"
#include "Game/GameSettings.h"
#include "Game/Hud/Cursor.h"
#include "Game/Input/ForceFeedback.h"
#include "Game/Input/InputMapperGame.h"
#include "Game/LoadingScreen.h"
#include "Game/Main/BuildVersion.h"
#include "Game/PhoneCallSettings.h"
#include "Game/SaveGame/SaveGame.h"
#include "Game/SaveGame/SaveGameManager.h"
#include "Game/SlideShowState.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/String.h"
#include "Library/Debug/DebugDisplay.h"
#include "Library/File/FileSystem.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainProgram.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/Random.h"
#include "Library/Sound/AudioRegistry.h"
#include "Library/Sound/MusicPlayer.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Text/Font.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"
#include "Library/Util/SystemTime.h"

// One text id per error overlay, looked up in OnUpdate by the overlay's value.
const int Main::ERROR_OVERLAY_TEXT_IDS[EErrorOverlayCount] = {6, 5};

namespace {

// Built by static initialisation: installs itself as the main program's callbacks.
Main application;

// A package path and how FileSystem loads it; only Settings.dat uses the MEM2 mode.
struct PackageEntry {
    const char* path;
    FileSystem::DataFileLoadMode mode;
};

// Registered in OnInitCore in this order; the game packages wait until OnInit.
const PackageEntry STARTUP_PACKAGES[] = {
    {"<PP>/Startup.dat", FileSystem::LOAD_DATAFILE_NORMAL},
    {"<PP>/Settings.dat", FileSystem::LOAD_DATAFILE_MEM2},
    {"<PP>/hud_menus.dat", FileSystem::LOAD_DATAFILE_NORMAL},
    {"<PP>/wii.dat", FileSystem::LOAD_DATAFILE_NORMAL},
};

const char* const GAME_PACKAGES[] = {
    "<PP>/Credits.dat",          "<PP>/avatar.dat",          "<PP>/avatar_textures.dat", "<PP>/avatar_animations.dat",
    "<PP>/animals.dat",          "<PP>/animals_animations.dat", "<PP>/mainarea.dat",     "<PP>/beach.dat",
    "<PP>/opensea.dat",          "<PP>/EmeraldIsland.dat",   "<PP>/FoulwindPeak.dat",    "<PP>/Office.dat",
    "<PP>/Care.dat",             "<PP>/ShelterDolphins.dat", "<PP>/ShelterPenguins.dat", "<PP>/ShelterPuffins.dat",
    "<PP>/misc.dat",             "<PP>/minigames.dat",       "<PP>/cutscenes.dat",
};

// A state name, matched without regard to case, and the number of steps its loading reports.
struct LoadingEntry {
    const char* state;
    int maxProgress;
};

// The progress steps that loading each state reports.
const LoadingEntry LOADING_TABLE[] = {
    {"MainAreaSceneState", 243},       {"BeachSceneState", 183},           {"BoatBasicControlsState", 95},
    {"BoatFirstEmergencyState", 96},   {"BoatObstacleCourseState", 97},    {"Island1SceneState", 138},
    {"Island2SceneState", 141},        {"OpenSeaSceneState", 100},         {"OfficeSceneState", 119},
    {"ShelterDolphinsSceneState", 64}, {"ShelterPenguinsSceneState", 65},  {"ShelterPuffinsSceneState", 78},
    {"CareSceneState", 116},           {"CleanAnimalSceneState", 62},      {"CleanShelterSceneState", 56},
    {"CollectRubbishSceneState", 44},  {"FeedSceneState", 59},             {"StrokeSceneState", 54},
    {"BoatCutScenesSceneState", 145},  {"ReleaseAnimalSceneState", 64},    {"CreditsState", 5},
};

// Sizes the string that PreInitMemory builds once at start-up.
constexpr int PRE_INIT_STRING_LENGTH = 1024;
constexpr int SEPARATOR_LENGTH = 88;

}  // namespace

// Returns the static instance, so every caller shares one Main.
Main* GetMain() { return &application; }

Main::~Main() = default;

void Main::OnInitCore() {
    OSReport("Main::OnInitCore!\n");
    // Only the low 28 bits of the raw time are kept, so the cast to int is never negative.
    Random::Seed(static_cast<int>(SystemTime::Instance()->GetTimeRaw() & 0x0FFFFFFF));
    ExtendedMath::Init();
    // The saves' key comes with the disc's configuration.
    SaveGame::SetMagicKey(CommonSettings::Instance()->saveKey.CStr());
    // Sized to the background count; PrepareLoadingScreen turns its values into a Background.
    loadingBackgroundShuffler.SetMaxValue(LoadingScreen::BACKGROUND_COUNT, false);
    FileSystem* files = FileSystem::Instance();
    for (const PackageEntry& package : STARTUP_PACKAGES) {
        files->AddDataFile(package.path, package.mode);
    }
    // Only one controller is active at a time.
    WiiInput::Instance()->SetMaxActiveControllers(1);

    // Main owns the mapper; OnExit unregisters it before deleting it.
    inputMapper = new InputMapperGame;
    InputController::Instance()->RegisterInputMapper(inputMapper);

    TextDisplay* display = TextDisplay::Instance();
    const bool wide = CommonSettings::GetAspectRatio() == EAspectRatio16x9;
    // The 16:9 display gets its own "normal" font; "default" then names the same Font object, not
    // a copy.
    Font* normal = AddFont(wide ? "normal_16x9.tga" : "normal.tga", "normal");
    display->AddFont("default", normal);
    headingFont = AddFont("heading.tga", "heading");
    symbolsFont = AddFont("symbols.tga", "symbols");

    CastManager* casts = CastManager::Instance();
    Cast* loading = casts->CreateCast(LoadingScreen::CAST_NAME, "<CP>/settings/LoadingScreen.txt",
                                      Cast::GROUP_PERSISTENT, false);
    LoadingScreen* screen = LoadingScreen::Instance();
    // The sprites must be cast members before LoadSettings, or the settings would find nothing to
    // fill.
    screen->InitBeforeLoadingSettings();
    casts->LoadSettings(loading, nullptr);
    screen->InitAfterLoadingSettings();

    ForceFeedback::Instance()->Init();
    TerrainManager::Instance()->Init();

    SaveGameManager* saves = SaveGameManager::Instance();
    saves->Init();
    // Saved settings are read only when the save system reports OK and settings exist.
    if (saves->GetStatus() == SaveGameManager::STATUS_OK && saves->HasSettings()) {
        saves->LoadSettings();
    }
}

void Main::OnInit() {
    OSReport("Main::OnInit!\n");
    FileSystem* files = FileSystem::Instance();
    for (const char* package : GAME_PACKAGES) {
        files->AddDataFile(package, FileSystem::LOAD_DATAFILE_NORMAL);
    }

    // The first use of the game data: nothing before this point may create it.
    GameData* data = GameData::Instance();
    data->Init();

    CastManager* casts = CastManager::Instance();
    // The members are their singletons', not the cast's.
    if (Cast* global = casts->GetCast("global")) {
        global->AddMember(GameSettings::Instance(), "Game Settings", false);
        global->AddMember(ForceFeedback::Instance(), "Force Feedback", false);
        global->AddMember(GameDataParameter::Instance(), "GameData Parameters", false);
        global->AddMember(AnimalPropertySettings::Instance(), "Animal Properties Settings", false);
        data->GetTriggerData().AddManagersToCast(*global);
        global->AddMember(FixedTimeSettings::Instance(), "Fixed Time Settings", false);
        global->AddMember(EventManager::Settings::Instance(), "Event Manager Settings", false);
        global->AddMember(PhoneCallSettings::Instance(), "Phone Call Settings", false);
        global->AddMember(&data->GetWeatherData().GetSettings(), "Weather Data Settings", false);
        casts->LoadSettings(global, nullptr);
    }
    if (Cast* misc = casts->GetCast("misc")) {
        casts->LoadSettings(misc, nullptr);
    }
    // Runs after the settings casts have loaded and before the music mapping and the shared
    // sounds.
    PreInitMemory();
    MusicPlayer::Instance()->LoadMapping("<CP>/Sfx/music.txt");
    AudioRegistry::Instance()->Create("Shared", "<CP>/settings/SharedSfx.txt", Cast::GROUP_PERSISTENT);
    if (Cast* shared = casts->GetCast("SharedSFX")) {
        casts->LoadSettings(shared, nullptr);
    }
    Cast* cursor = casts->CreateCast(Cursor::Settings::CAST_NAME, "<CP>/settings/Cursor.txt", Cast::GROUP_PERSISTENT,
                                     false);
    // Each settings object is initialised after its cast is created and before its settings load;
    // the HUD and the dialog system follow the same order.
    Cursor::Settings::Instance()->Init();
    casts->LoadSettings(cursor, nullptr);
    Cast* styles = casts->CreateCast("Font Styles", "<CP>/settings/FontStyles.txt", Cast::GROUP_PERSISTENT, false);
    casts->LoadSettings(styles, nullptr);
    Cast* hud = casts->CreateCast(BaseSceneState::HUD_CAST_NAME, "<CP>/settings/Hud.txt", Cast::GROUP_PERSISTENT, true);
    BaseSceneState::CreateStaticHudItems();
    casts->LoadSettings(hud, nullptr);
    // Each scene makes its own dialog system; the panel's look is shared.
    Cast* dialogs = casts->CreateCast(DialogSystem::CAST_NAME, "<CP>/settings/DialogSystem.txt",
                                      Cast::GROUP_PERSISTENT, true);
    DialogSystem::Settings::Instance()->Init();
    casts->LoadSettings(dialogs, nullptr);
}

float Main::GetMusicVolume() { return GameSettings::Instance()->volumeMusic; }

float Main::GetSfxVolume() { return GameSettings::Instance()->volumeSfx; }

bool Main::UseShadows() { return GameSettings::Instance()->UseShadows(); }

Object* Main::GetGameSettings() { return GameSettings::Instance(); }

int Main::GetNeededUserBlocks() {
    // Gives 0 when the save manager was never created, rather than creating it here.
    return SaveGameManager::HasInstance() ? SaveGameManager::Instance()->GetNeededUserBlocks() : 0;
}

void Main::OnExit() {
    if (SaveGameManager::HasInstance()) {
        // Save shutdown runs first, while the other systems still exist.
        SaveGameManager::Instance()->Exit();
    }
    ExtendedMath::Exit();
    ForceFeedback::Instance()->Exit();
    AudioRegistry::Instance()->Exit();
    TerrainManager::Instance()->Exit();
    if (inputMapper) {
        InputController::Instance()->UnregisterInputMapper(inputMapper);
        delete inputMapper;
        inputMapper = nullptr;
    }
    // "default" names the font of "normal", and the fonts deleted here stay
    // registered otherwise: their names go first, so none points at freed memory.
    TextDisplay* display = TextDisplay::Instance();
    display->DropFont("default");
    display->RemoveFont("normal");
    display->DropFont("heading");
    display->DropFont("symbols");
    // Each pointer is nulled after deletion, so a second OnExit deletes nothing.
    for (Font** font : {&headingFont, &symbolsFont, &buttonsFont, &buttonsAltFont}) {
        delete *font;
        *font = nullptr;
    }
    // The loading screen removes its sprites from its cast before deleting them.
    LoadingScreen::Instance()->Exit();
    DialogSystem::Settings::Instance()->Exit();
    BaseSceneState::DestroyStaticHudItems();
    if (Cursor::Settings::HasInstance()) {
        Cursor::Settings::Instance()->Exit();
    }
}

void Main::OnStateSwitch(const char* name, GameState::ParamList& params) { PrepareLoadingScreen(name, params); }

void Main::OnStateSwitchComplete(const char*, GameState::ParamList&) { CheckMainFlags(); }

void Main::PrepareLoadingScreen(const char* name, const GameState::ParamList&) {
    LoadingScreen::Type type = LoadingScreen::TYPE_BLACK;
    LoadingScreen::Background background = LoadingScreen::BACKGROUND_NONE;
    int maxProgress = 1;
    for (const LoadingEntry& entry : LOADING_TABLE) {
        // For example, "beachscenestate" matches BeachSceneState and gives a picture, a shuffled
        // background and 183 steps. A null or unlisted name keeps a black screen with 1 step.
        if (name && strcasecmp(entry.state, name) == 0) {
            type = LoadingScreen::TYPE_NORMAL;
            background = static_cast<LoadingScreen::Background>(loadingBackgroundShuffler.GetValue());
            maxProgress = entry.maxProgress;
            break;
        }
    }
    // Switches to the "normal" font before loading begins.
    TextDisplay::Instance()->SetFont("normal");
    LoadingScreen::Instance()->BeginLoading(maxProgress, type, background);
}

void Main::CheckMainFlags() {
    // Cleared first, so a state that is skipped, or flags that are no longer set, end with no
    // overlay.
    requiredErrorOverlay = EErrorOverlayNone;
    GameState* state = MainProgram::Instance()->GetGame();
    // The strap reminder and the logo never get an overlay.
    if (dynamic_cast<StrapReminderState*>(state) || dynamic_cast<LogoState*>(state)) {
        return;
    }
    const MainProgram* program = MainProgram::Instance();
    // A lost remote takes precedence over a missing Nunchuk.
    if (program->GetMainFlag(MAINFLAG_REMOTE_LOST)) {
        requiredErrorOverlay = EErrorOverlayNoController;
    } else if (program->GetMainFlag(MAINFLAG_NUNCHUK_MISSING)) {
        requiredErrorOverlay = EErrorOverlayNoNunchuk;
    }
}

void Main::OnUpdate(float) {
    // Nothing happens until the required overlay differs from the one on record.
    if (requiredErrorOverlay == errorOverlay) {
        return;
    }
    MainProgram* program = MainProgram::Instance();
    // An open error box is closed first. A different overlay is opened on a later update, once
    // GetErrorState no longer returns a box, because errorOverlay still holds the old value.
    if (ErrorMessageState* box = dynamic_cast<ErrorMessageState*>(program->GetErrorState())) {
        box->Close();
        if (requiredErrorOverlay == EErrorOverlayNone) {
            errorOverlay = EErrorOverlayNone;
        }
        return;
    }
    if (requiredErrorOverlay != EErrorOverlayNone) {
        // The overlay's text reaches ErrorMessageState as its "messageText" parameter.
        const String text = TextManager::Instance()->GetText(ERROR_OVERLAY_TEXT_IDS[requiredErrorOverlay], 0);
        GameState::ParamList params;
        params.emplace_back(String("messageText"), text);
        program->SetErrorState("ErrorMessageState", &params);
        errorOverlay = requiredErrorOverlay;
    }
}

Font* Main::AddFont(const char* fileName, const char* name) {
    Font* font = new Font;
    // The file is looked up under the configured font texture path. The caller owns the Font,
    // which stays registered under name.
    font->Create(CommonSettings::Instance()->fontTexturePath + fileName, Font::CHARSET_EUROPE);
    TextDisplay::Instance()->AddFont(name, font);
    return font;
}

void Main::PreInitMemory() {
    // Created now, early in the heap.
    TextManager::Instance();
    TextDisplay::Instance();
    CastManager::Instance();
    DebugDisplay::Instance();
    InputController::Instance();
    TerrainManager::Instance();
    // A 1024-character run of 'X' plus its terminator.
    char text[PRE_INIT_STRING_LENGTH + 1];
    std::memset(text, 'X', PRE_INIT_STRING_LENGTH);
    text[PRE_INIT_STRING_LENGTH] = '\0';
    {
        // Allocates the large blocks of the string pool and of formatted output once.
        const String large(text);
        // Two bytes longer than the text, so snprintf copies all 1024 characters without
        // truncating them.
        char formatted[PRE_INIT_STRING_LENGTH + 2];
        std::snprintf(formatted, sizeof(formatted), "%s", large.CStr());
        char separator[SEPARATOR_LENGTH + 1];
        std::memset(separator, '-', SEPARATOR_LENGTH);
        separator[SEPARATOR_LENGTH] = '\0';
        // Logs a line of 88 dashes.
        OSReport("%s\n", separator);
    }
}

bool Main::IsLoadingScreenActive() { return LoadingScreen::Instance()->IsActive(); }

void Main::SetLoadingScreenOpacity(float opacity) { LoadingScreen::Instance()->SetOpacity(opacity); }

void Main::EndLoadingScreen() { LoadingScreen::Instance()->EndLoading(); }

void Main::AllowLoadingScreenHomeDisabledIcon(bool allow) { LoadingScreen::Instance()->AllowHomeDisabledIcon(allow); }

void Main::RenderLoadingScreen(bool force) { LoadingScreen::Instance()->Render(force); }

void Main::AddLoadingProgress(int amount, bool force) { LoadingScreen::Instance()->AddProgress(amount, force); }

void Main::UpdateCursor(float seconds) { Cursor::Instance()->Update(seconds); }

void Main::RenderCursor() { Cursor::Instance()->Render(); }

bool Main::IsCursorCustomRender() { return Cursor::Instance()->IsCustomRender(); }

void Main::StopAllRumble() { ForceFeedback::Instance()->StopAllRumble(); }

void Main::EnableRumble(bool on) { ForceFeedback::Instance()->EnableMasterFlag(on); }

void Main::BuildVersionInit() { ::BuildVersionInit(); }

const char* Main::GetGameLongTitle() { return ::GetGameLongTitle(); }

const char* Main::GetLanguageLowercaseString(Language language) { return ::GetLanguageLowercaseString(language); }

bool Main::IsAvatarFemale() {
    // Answered without creating the game data before the game's start-up does.
    return GameData::HasInstance() && GameData::Instance()->GetAvatarData().GetGender() == GENDER_FEMALE;
}

void Main::OnPauseMenu(GameState* mainState, bool open) {
    // Only a BaseState is told that the pause menu opened or closed; any other state is ignored.
    if (BaseState* state = dynamic_cast<BaseState*>(mainState)) {
        state->OnPauseMenu(open);
    }
}
