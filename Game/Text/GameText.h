#pragma once
// A configurable block of text: a localized text chosen by id (or a text set
// by code), its rectangle, alignments, opacity, scale and the name of a style
// of the cast "Font Styles", drawn through the text display with the
// display's own state saved around it.

#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/Graphics/Fadeable.h"
#include "Library/Math/Vector2.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Util/Rect.h"

class GameFontStyle;

class GameText : public Fadeable, public Object {
public:
    typedef TextDisplay::Alignment Alignment;

    GameText() = default;

    void InitAfterLoadingSettings() { ReloadFontStyle(); }
    // The member of "Font Styles" of that name when it is a style, else none;
    // unchanged while that cast does not exist.
    void ReloadFontStyle();
    // A section "GameText"; reading takes line 0 of the text id when it is set.
    void Serialize(Serializer* serializer, const char* name) override;
    // The fade; always true.
    bool Update(float seconds);
    // Draws the text when visible; the fade is not applied.
    void Render(const Vector2& origin);
    FRect GetTextArea(const Vector2& origin);

    String text = "dummy text";
    bool isVisible = true;
    float opacity = 1.0f;
    Vector2 position{0.0f, 0.0f};
    Vector2 size{100.0f, 100.0f};
    Vector2 scale{1.0f, 1.0f};
    bool renderTextArea = false;  // read, no effect
    Alignment horizontalAlignment = TextDisplay::LEFT;
    Alignment verticalAlignment = TextDisplay::TOP;
    int textId = -1;
    String fontStyleName;
    GameFontStyle* fontStyle = nullptr;  // not owned

    // The display's state saved, then this text's style, opacity, scale,
    // alignments and rectangle (moved by the origin) made current; measuring
    // in between uses them. Every push is matched by a pop.
    void PushTextStyle(const Vector2& origin);
    void PopTextStyle();

private:

    float globalOpacityBackup = 1.0f;
    Vector2 globalScaleBackup{1.0f, 1.0f};
    bool boxesEnabledBackup = false;
    Alignment verticalAlignmentBackup = TextDisplay::TOP;
    Alignment horizontalAlignmentBackup = TextDisplay::LEFT;
    Alignment verticalBlockAlignmentBackup = TextDisplay::TOP;
    FRect displayRectBackup;
    FontStyle* fontStyleBackup = nullptr;
};
