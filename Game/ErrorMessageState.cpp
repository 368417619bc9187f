/*
 * The message box's statics, its parameters, its fades and its drawing. SetInitParameters fills
 * the texts before an opening, Init starts the fade in from nothing, and Update drives the fade
 * and, once Close has moved the state to a closing one, turns it into a fade out. IsActive turns
 * false when closing has faded out completely. Render2d uses the same fade factor both to darken
 * the screen and to slide the message into place.
 */
#include "Game/ErrorMessageState.h"

#include "Game/Input/ForceFeedback.h"
#include "Library/Base/Factory.h"
#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

ErrorMessageState::Option ErrorMessageState::lastResult = ErrorMessageState::OPTION_NONE;
bool ErrorMessageState::saveError = false;
const String ErrorMessageState::UNUSED_OPTION;
const Vector2 ErrorMessageState::OUT_OFFSET(0.0f, 600.0f);

namespace {

const FactoryRegister<GameState, ErrorMessageState> registerErrorMessageState("ErrorMessageState");

// Where the message stands in the box when it is in place.
const FRect MESSAGE_AREA(150.0f, 220.0f, 500.0f, 160.0f);

}  // namespace

// The box starts fully faded in; Init resets the factor to 0 and fades in from there.
ErrorMessageState::ErrorMessageState() {
    fadingFactor = 1.0f;
    fadingState = FADED_IN;
    fadingTime = FADE_TIME;
}

// Every call first resets the flag, the message and both options, so an entry that is not given
// keeps its default. Unknown names are ignored, and a later duplicate overrides an earlier one.
// Only the exact value "true" sets saveError.
void ErrorMessageState::SetInitParameters(const ParamList& params) {
    saveError = false;
    messageText.Clear();
    option1Text = UNUSED_OPTION;
    option2Text = UNUSED_OPTION;
    for (const ParamEntry& entry : params) {
        if (entry.name == "messageText") {
            messageText = entry.value;
        } else if (entry.name == "option1Text") {
            option1Text = entry.value;
        } else if (entry.name == "option2Text") {
            option2Text = entry.value;
        } else if (entry.name == "saveError") {
            saveError = entry.value == "true";
        }
    }
}

bool ErrorMessageState::Init() {
    OverlayState::Init();
    // Each opening forgets the answer of the previous box.
    lastResult = OPTION_NONE;
    fadingFactor = 0.0f;
    fadingState = FADING_IN;
    return true;
}

bool ErrorMessageState::Exit() { return OverlayState::Exit(); }

bool ErrorMessageState::Update(float seconds) {
    if (!OverlayState::Update(seconds)) {
        return false;
    }
    UpdateFading(seconds);
    if (state == STATE_MAIN) {
        // The scene below does not run while the box is up.
        ForceFeedback::Instance()->Update(seconds);
    } else if (IsClosing()) {
        ForceFeedback::Instance()->StopAllRumble();
        // An ongoing fade out is not restarted. A factor already at 0 goes straight to FADED_OUT,
        // so IsActive turns false at once.
        if (fadingState != FADING_OUT && fadingState != FADED_OUT) {
            fadingState = fadingFactor > 0.0f ? FADING_OUT : FADED_OUT;
        }
    }
    return true;
}

bool ErrorMessageState::IsActive() const { return !(IsClosing() && fadingState == FADED_OUT); }

// Called again while already closing, this changes nothing.
void ErrorMessageState::Close() {
    if (state == STATE_MAIN) {
        state = STATE_CLOSING_AFTER_MAIN;
    } else if (state == STATE_VALIDATE_OPTION_1 || state == STATE_VALIDATE_OPTION_2) {
        state = STATE_CLOSING_AFTER_VALIDATE;
    }
}

bool ErrorMessageState::Render2d() {
    SpriteManager::Instance()->RenderBox(ExtendedSpriteManager::Instance()->GetVirtualScreenExtent(),
                                         Color(0.0f, 0.0f, 0.0f, BACKGROUND_OPACITY * fadingFactor));
    // At factor 0.5 the offset is (0, 300); at 0 the message stands 600 units below its area; at 1
    // it is in place.
    const Vector2 offset = OUT_OFFSET * (1.0f - fadingFactor);
    TextDisplay* display = TextDisplay::Instance();
    display->PushSettings();
    display->horizontalAlignment = TextDisplay::CENTER;
    display->verticalBlockAlignment = TextDisplay::CENTER;
    display->Draw(messageText.CStr(), FRect(MESSAGE_AREA.x + offset.x, MESSAGE_AREA.y + offset.y, MESSAGE_AREA.width,
                                            MESSAGE_AREA.height));
    display->PopSettings();
    return true;
}
