/*
 * Plays a list of full-screen slides, each with a fade-in, a hold and a fade-out, all timed by
 * showTime counting down. When showTime reaches 0, Update loads the next slide, and after the last
 * one it requests the follow state. LoadNext also preloads the file of the slide after it.
 * Subclasses fill the slide list in their constructors, and the strap reminder turns on skipping
 * after its delay.
 */
#include "Game/SlideShowState.h"

#include "Game/Hud/Cursor.h"
#include "Game/Main/BuildVersion.h"
#include "Library/Base/Factory.h"
#include "Library/File/FilePreloader.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/MainProgram.h"
#include "Library/Util/Rect.h"

namespace {

// Both states become creatable by name. The reminder is followed by "LogoState", and the logos by
// "MainMenuState".
const FactoryRegister<GameState, StrapReminderState> registerStrapReminder("StrapReminderState");
const FactoryRegister<GameState, LogoState> registerLogo("LogoState");

bool IsWide() { return CommonSettings::GetAspectRatio() == EAspectRatio16x9; }

}  // namespace

SlideShowState::SlideShowState(const String& followStateName) : followState(followStateName) {}

SlideShowState::~SlideShowState() { delete sprite; }

bool SlideShowState::Init() {
    BaseState::Init();
    // The first slide is loaded at once, so the first rendered frame already has an image.
    Cursor::Instance()->SetType(Cursor::TYPE_NONE, true);
    LoadNext();
    GraphicsManager::Instance()->SetClearFlags(true, true);
    return true;
}

bool SlideShowState::Exit() {
    // A preload still pending for an unshown slide is dropped.
    FilePreloader::Instance()->Clear();
    GraphicsManager::Instance()->SetClearFlags(false, true);
    BaseState::Exit();
    // Swapping with an empty vector frees the slides' memory as well as emptying the list.
    std::vector<SlideData>().swap(slides);
    delete sprite;
    sprite = nullptr;
    return true;
}

bool SlideShowState::LoadNext() {
    if (spriteIndex >= static_cast<int>(slides.size())) {
        return false;
    }
    // Taken by copy; only its fields are read.
    const SlideData slide = slides[static_cast<size_t>(spriteIndex)];
    // The clear colour shows through while the image is partly transparent during its fades.
    GraphicsManager::Instance()->SetClearColor(slide.fadeColor);
    Texture* texture = TextureManager::Instance()->Load(slide.texturePath, 1);
    if (!sprite) {
        sprite = new GameSprite(texture);
    } else {
        sprite->SetTexture(texture);
    }
    // The reference returned by Load is released here; a failed load (null) is skipped.
    if (texture) {
        texture->Release();
    }
    sprite->SetTextureRect(FRect(0.0f, 0.0f, static_cast<float>(slide.texWidth), static_cast<float>(slide.texHeight)));
    sprite->SetBounds(SCREEN_WIDTH, SCREEN_HEIGHT);
    sprite->SetPosition(0.0f, 0.0f);
    // On a wide screen the image is stretched and shifted left by half the extra width to keep it
    // centred. For example, with width 800 and a factor of 1.25, the image is 1000 wide at x =
    // -100.
    if (IsWide()) {
        const float factor = CommonSettings::GetAspectRatioStretchFactor();
        const float width = static_cast<float>(SpriteManager::Instance()->GetVirtualScreenWidth());
        sprite->SetBounds(SCREEN_WIDTH * factor, SCREEN_HEIGHT);
        sprite->SetPosition(-(width * factor - width) * 0.5f, 0.0f);
    }
    // The index is advanced after loading, so GetSlideData reads index - 1 as the current slide.
    ++spriteIndex;
    PreloadNext();
    showTime = GetTotalShowTime();
    return true;
}

void SlideShowState::PreloadNext() {
    if (spriteIndex >= static_cast<int>(slides.size())) {
        return;
    }
    const String path = TextureManager::Instance()->GetDataPath(slides[static_cast<size_t>(spriteIndex)].texturePath);
    FileSystem::Instance()->Preload(path, "rb");
}

const SlideShowState::SlideData& SlideShowState::GetSlideData() const {
    // Before the first load this falls back to slide 0.
    const int current = spriteIndex > 0 ? spriteIndex - 1 : 0;
    return slides[static_cast<size_t>(current)];
}

float SlideShowState::GetTotalShowTime() const {
    if (slides.empty()) {
        return 0.0f;
    }
    const SlideData& slide = GetSlideData();
    // For example, a logo slide lasts 2×0.3 + 2 = 2.6 s.
    return 2.0f * slide.fadeTime + slide.showTime;
}

void SlideShowState::SetAlphas(float alpha) {
    if (sprite) {
        sprite->SetAlphas(alpha, alpha, alpha, alpha);
    }
}

bool SlideShowState::Update(float seconds) {
    if (!BaseState::Update(seconds)) {
        return false;
    }
    GameState::ParamList none;
    // A finished slide is replaced on this frame, and its countdown starts on the next one; after
    // the last slide the switch is requested.
    if (showTime == 0.0f) {
        if (!LoadNext()) {
            MainProgram::Instance()->RequestSwitch(followState, none);
        }
        return true;
    }
    // The first slide waits until the loading screen of the switch has gone.
    if (!GetGameHooks().IsLoadingScreenActive()) {
        // The time is clamped at 0, so the test above sees exactly 0 when the slide ends.
        showTime = showTime - seconds > 0.0f ? showTime - seconds : 0.0f;
    }
    const SlideData& slide = GetSlideData();
    const float total = GetTotalShowTime();
    const float fade = slide.fadeTime;
    // The timeline runs down from total to 0. For a logo (total 2.6, fade 0.3), it fades in above
    // 2.3 with alpha (2.6 - t)/0.3, holds at 1 down to 0.3, then fades out with t/0.3.
    if (fade != 0.0f && showTime > total - fade) {
        SetAlphas((total - showTime) / fade);
    } else if (showTime > fade) {
        SetAlphas(1.0f);
        // A skip counts only after the click-away time has passed after the fade-in. For a logo
        // that would be below 2.6 - 0.2 - 0.3 = 2.1 s, but the logos never set switchOnClick.
        if (showTime < total - slide.clickAwayTime - fade && switchOnClick &&
            InputController::Instance()->ReadInput(INPUT_SKIP, 0) != 0.0f) {
            MainProgram::Instance()->Switch(followState, none);
        }
    } else if (fade != 0.0f) {
        SetAlphas(showTime / fade);
    }
    return true;
}

bool SlideShowState::Render2d() {
    if (sprite) {
        sprite->Render();
    }
    return true;
}

// ---- The wrist-strap reminder ---------------------------------------------

StrapReminderState::StrapReminderState() : SlideShowState("LogoState") {
    WiiInput::Instance()->EnableDPD(0, false);
    const int width = IsWide() ? 853 : 640;
    const int height = 480;
    // A console language outside the six reads as English here too.
    const char* language = GetLanguageString(GetSystemLanguage());
    const String imageA = String::Create("<CP>/StrapReminder/eu/strapA_%dx%d_%s.tga", width, height, language);
    const String imageB = String::Create("<CP>/StrapReminder/eu/strapB_%dx%d_%s.tga", width, height, language);
    // Two pictures alternate, 5 s each with no fades and white behind them, for 20 s unless the
    // player skips.
    for (const String* path : {&imageA, &imageB, &imageA, &imageB}) {
        slides.emplace_back(*path, 5.0f, 0.0f, 0.0f, width, height, Color::WHITE);
    }
}

bool StrapReminderState::Init() {
    SlideShowState::Init();
    return true;
}

bool StrapReminderState::Exit() { return SlideShowState::Exit(); }

bool StrapReminderState::Update(float seconds) {
    // The timer stops growing once it reaches the delay, and skipping then stays enabled.
    if (skipTimer < SKIP_DELAY) {
        skipTimer += seconds;
    }
    if (skipTimer >= SKIP_DELAY) {
        switchOnClick = true;
    }
    return SlideShowState::Update(seconds);
}

// ---- The logos --------------------------------------------------------------

LogoState::LogoState() : SlideShowState("MainMenuState") {
    const char* suffix = IsWide() ? "_16x9" : "";
    // Both logos are held for 2 s with 0.3 s fades on black, so each lasts 2.6 s; they differ only
    // in texel size.
    slides.emplace_back(String::Create("<CP>/StartUp/VogLogo%s.tga", suffix), 2.0f, 0.2f, 0.3f, 1024, 768,
                        Color::BLACK);
    slides.emplace_back(String::Create("<CP>/StartUp/ValdrixLogo%s.tga", suffix), 2.0f, 0.2f, 0.3f, 640, 480,
                        Color::BLACK);
}

bool LogoState::Init() {
    if (!SlideShowState::Init()) {
        return false;
    }
    Cursor::Instance()->SetType(Cursor::TYPE_NONE, true);
    return true;
}

bool LogoState::Exit() {
    if (!SlideShowState::Exit()) {
        return false;
    }
    // Shown again for the main menu.
    Cursor::Instance()->SetType(Cursor::TYPE_NORMAL, false);
    return true;
}
