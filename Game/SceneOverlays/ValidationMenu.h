#pragma once
// A question with two answers: a message and two option buttons. A button
// grows while the pointer is over it and its label fades in with the growth;
// a click records the answer and reports the menu done. Two looks, the main
// menu's and the PDA's, each with its own widgets and settings.

#include "Game/SceneOverlays/OverlayMenu.h"
#include "Library/Base/Object.h"

class GameSprite;
class GameText;

class ValidationMenu : public OverlayMenu {
public:
    enum Style {
        STYLE_NONE = -1,
        STYLE_MAIN_MENU = 0,
        STYLE_DEFAULT = 0,
        STYLE_PDA = 1,
        STYLE_COUNT = 2,
    };
    enum Option {
        OPTION_1 = 0,
        OPTION_2 = 1,
        OPTION_NONE = 2,
    };

    static const char* const STYLE_NAME[STYLE_COUNT];
    static constexpr float DEFAULT_SCALE = 1.0f;
    // A text id of 0: the option has no label.
    static constexpr int UNUSED_OPTION = 0;
    // Taken when the settings lack a usable value.
    static constexpr float FALLBACK_HOVER_SCALE = 1.2f;
    static constexpr float FALLBACK_SCALE_TIME = 0.2f;

    class Settings : public Object {
    public:
        // A section "ValidationMenu::Settings". A hover scale of 1 (nothing to
        // grow to) or a scale time not above 0 would divide by zero: those
        // read as the fallbacks.
        void Serialize(Serializer* serializer, const char* name) override;

        float hoverScale = FALLBACK_HOVER_SCALE;  // scale of a fully hovered button
        float scaleTime = FALLBACK_SCALE_TIME;    // seconds from scale 1 to hoverScale
    };

    // Joins its widgets and settings to the cast "OverlayMenus".
    ValidationMenu();
    ~ValidationMenu() override;

    void Reset() override;
    // "messageTextId", "option1TextId", "option2TextId" and "style" (0 or 1).
    void SetParameters(const std::vector<GameState::ParamEntry>& params) override;
    void Open() override;
    OverlayMenuStatus Update(float seconds) override;
    void Render() override {}
    void Render2d(const Vector2& offset) override;
    void SetOpacity(float value) override;

    void SetText();
    void SetOptionsOpacity();

    Style style = STYLE_NONE;
    GameText* message[STYLE_COUNT] = {};
    GameText* option1[STYLE_COUNT] = {};
    GameText* option2[STYLE_COUNT] = {};
    GameSprite* option1Sprite[STYLE_COUNT] = {};
    GameSprite* option2Sprite[STYLE_COUNT] = {};
    int messageTextId = 0;
    int option1TextId = 0;
    int option2TextId = 0;
    Option lastResult = OPTION_NONE;
    Option hoveredOption = OPTION_NONE;
    Settings settings[STYLE_COUNT];
    float option1Scale = DEFAULT_SCALE;
    float option2Scale = DEFAULT_SCALE;

private:
    // The style in use, the default one while none is set.
    int Current() const { return style == STYLE_NONE ? STYLE_DEFAULT : style; }
    // The pointer on a button at its full hover size.
    bool IsOverButton(const GameSprite& button, const Vector2& pointer) const;
    // The answer of a hovered button: rumble and frame 1 on arrival, and on a
    // click the answer with its sound.
    bool HoverOption(Option option, bool clicked, bool clickResetsCursor);
};
