#pragma once
// A named text style of the cast "Font Styles": the text display's style
// fields read from settings, with the font chosen by the name under which it
// is registered. An element class, so the cast file creates it by name.

#include "Library/GameElements/GameElement.h"
#include "Library/Text/Font.h"

class GameFontStyle : public FontStyle, public GameElement {
public:
    enum FontFace {
        FONT_FACE_DEBUG = 0,
        FONT_FACE_NORMAL = 1,
        FONT_FACE_DEFAULT = 2,
        FONT_FACE_HEADING = 3,
        FONT_FACE_SYMBOLS = 4,
        FONT_FACE_COUNT = 5,
    };
    // The names the fonts are registered under with the text display.
    static const char* const FONT_FACE_NAMES[FONT_FACE_COUNT];

    GameFontStyle();

    // A section "GameFontStyle"; reading reloads the font.
    void Serialize(Serializer* serializer, const char* name) override;
    // The font registered under the face's name, or none.
    void ReloadFont();
    void Update(float) override {}
    void Render() override {}

    FontFace fontFace = FONT_FACE_NORMAL;
};
