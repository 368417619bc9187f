/*
 * Drives one icon button per frame. Update advances the fade, copies the shared caption layout
 * onto the button's own text relative to the icon, animates the icon while hovered and moves
 * zoomFactor between 0 and 1. GetScale maps that factor onto the settings' zoom range, and Render
 * draws the icon at that scale and the caption with an opacity chosen by the text mode. The owner
 * sets hovered before Update, and hiding or disabling the button resets the zoom so it comes back
 * at minimum size.
 */
#include "Game/Util/GameButton.h"

#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Text/TextManager.h"

void GameButton::GameButtonSettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameButton::GameButtonSettings", name);
    serializer->Update("Min Zoom", &minZoom);
    serializer->Update("Max Zoom", &maxZoom);
    serializer->Update("Zoom Time", &zoomTime);
    serializer->Hint("popup", "");
    serializer->Update("Text Area", &textArea);
    // The mode goes through an int for the serializer; on reading, a value outside 0..3, say 7,
    // falls back to TEXT_MODE_HOVER.
    int mode = textMode;
    serializer->Hint("combobox [None][Always][Hover][Always & Zoom", "");
    serializer->Update("Text Mode", &mode);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        textMode = mode >= 0 && mode < TEXT_MODE_COUNT ? static_cast<TextMode>(mode) : TEXT_MODE_HOVER;
    }
}

GameButton::GameButton(const GameButtonSettings* buttonSettings)
    : settings(buttonSettings), icon(new AnimatedSprite) {}

GameButton::~GameButton() { delete icon; }

void GameButton::Update(float seconds) {
    // Fading advances even while the button is hidden.
    UpdateFading(seconds);
    if (!visible) {
        return;
    }
    // The layout is copied every frame, so the caption follows the icon and drops the zoomed size
    // and position that Render may have set.
    if (settings) {
        const GameText& layout = settings->textArea;
        text.fontStyleName = layout.fontStyleName;
        text.ReloadFontStyle();
        text.position = icon->GetPosition() + layout.position;
        text.renderTextArea = layout.renderTextArea;
        text.size = layout.size;
        text.horizontalAlignment = layout.horizontalAlignment;
        text.verticalAlignment = layout.verticalAlignment;
    }
    if (hovered) {
        icon->Update(seconds);
    }
    if (enabled && settings) {
        // With zoomTime 0.3 and a 1/60 s frame the step is about 0.056, so a full zoom takes about
        // 18 frames; a zoomTime of 0 or less jumps straight to the end.
        const float step = settings->zoomTime > 0.0f ? seconds / settings->zoomTime : 1.0f;
        zoomFactor += hovered ? step : -step;
        zoomFactor = zoomFactor < 0.0f ? 0.0f : (zoomFactor > 1.0f ? 1.0f : zoomFactor);
    }
}

float GameButton::GetScale() const {
    if (!settings) {
        return 1.0f;
    }
    // With the defaults 0.8 and 1.2, a zoomFactor of 0.5 gives a scale of 1.0.
    return settings->minZoom + (settings->maxZoom - settings->minZoom) * zoomFactor;
}

void GameButton::Render(const Vector2& origin) {
    if (!visible) {
        return;
    }
    const float scale = GetScale();
    ExtendedSpriteManager::Instance()->Render(icon, origin, Vector2(scale, scale), 0.0f, 1.0f);
    const TextMode mode = settings ? settings->textMode : TEXT_MODE_NONE;
    switch (mode) {
        case TEXT_MODE_NONE:
            text.opacity = 0.0f;
            break;
        case TEXT_MODE_ALWAYS:
            text.opacity = opacity;
            break;
        case TEXT_MODE_HOVER:
            // The caption fades in with the zoom: at zoomFactor 0.5 and opacity 1 it is drawn at
            // 0.5.
            text.opacity = zoomFactor * opacity;
            break;
        case TEXT_MODE_ALWAYS_AND_ZOOM:
            // Scaled around the icon's position; the next Update puts the unscaled layout back.
            text.size = settings->textArea.size * scale;
            text.position = icon->GetPosition() + settings->textArea.position * scale;
            text.scale = Vector2(scale, scale);
            break;
        default:
            break;
    }
    text.Render(origin);
}

bool GameButton::IsInside(const Vector2& point) const { return visible && icon->Contains(point.x, point.y); }

void GameButton::Reset() {
    visible = true;
    enabled = true;
    zoomFactor = 0.0f;
}

void GameButton::SetVisible(bool on) {
    visible = on;
    if (!on) {
        zoomFactor = 0.0f;
    }
}

void GameButton::SetEnabled(bool on) {
    enabled = on;
    if (!on) {
        zoomFactor = 0.0f;
    }
}

void GameButton::SetOpacity(float value) {
    opacity = value;
    icon->SetAlphas(value, value, value, value);
}

void GameButton::SetPosition(const Vector2& position) { icon->SetPosition(position); }

const Vector2& GameButton::GetPosition() const { return icon->GetPosition(); }

void GameButton::SetFrame(int frame) { icon->SetFrame(frame); }

void GameButton::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameButton", name);
    serializer->Hint("popup", "");
    serializer->Update("Icon", icon);
    serializer->Update("Text ID", &textId);
    Fadeable::Serialize(serializer, "Fadeable");
    serializer->SectionEnd();
    // This runs when reading and when writing, so a text id that was just read is resolved at
    // once; id 0 gives an empty caption.
    text.text = textId != 0 ? TextManager::Instance()->GetText(textId, 0) : String();
    text.textId = -1;
}
