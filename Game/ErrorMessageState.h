#pragma once
// The modal message box, shown as the main program's error state over
// everything else on a darkened screen: it slides in, shows its message and
// slides out once closed, then reports itself inactive and is removed.
//
// What is here is the box of the controller messages: the message, its
// parameters and answer statics, closing from outside and the fades. The
// option buttons, pointer choices, validation questions, the cursor backup
// and the shared parts of the box come with the rest of the front end, which
// completes this class.

#include "Library/Base/String.h"
#include "Library/Graphics/Fadeable.h"
#include "Library/Main/GameState.h"
#include "Library/Math/Vector2.h"

class ErrorMessageState : public OverlayState, public Fadeable {
public:
    enum State {
        STATE_MAIN = 0,
        STATE_VALIDATE_OPTION_1 = 1,
        STATE_VALIDATE_OPTION_2 = 2,
        STATE_CLOSING_AFTER_MAIN = 3,
        STATE_CLOSING_AFTER_VALIDATE = 4,
    };
    enum Option {
        OPTION_1 = 0,
        OPTION_2 = 1,
        OPTION_NONE = 2,
    };

    // The answer of the last box; OPTION_NONE while no choice was made.
    static Option lastResult;
    // The box was opened for a save error; every opening clears it first.
    static bool saveError;
    static const String UNUSED_OPTION;
    static const Vector2 OUT_OFFSET;
    static constexpr float BACKGROUND_OPACITY = 0.5f;
    static constexpr float FADE_TIME = 0.3f;

    ErrorMessageState();

    // "messageText", "option1Text", "option2Text", "saveError" ("true"/"false").
    void SetInitParameters(const ParamList& params) override;
    bool Init() override;
    bool Exit() override;
    bool Update(float seconds) override;
    bool Render() override { return true; }
    bool Render2d() override;
    const char* GetClassName() override { return "ErrorMessageState"; }
    // False once closed and faded out.
    bool IsActive() const override;
    // Starts closing; the answer stays as it is.
    void Close();

    State GetState() const { return state; }
    const String& GetMessageText() const { return messageText; }
    const String& GetOption1Text() const { return option1Text; }
    const String& GetOption2Text() const { return option2Text; }

private:
    bool IsClosing() const { return state == STATE_CLOSING_AFTER_MAIN || state == STATE_CLOSING_AFTER_VALIDATE; }

    State state = STATE_MAIN;
    String messageText;
    String option1Text;
    String option2Text;
};
