/*
 * Provides a font style that is also a factory-registered game element. Serialize reads its fields
 * from a section, and ReloadFont resolves fontFace into a font from the text display. The
 * constructor and each reading reload the font, so after a read the font matches the face read.
 */
#include "Game/Text/GameFontStyle.h"

#include "Library/Base/Factory.h"
#include "Library/Text/TextDisplay.h"

// The order must match FontFace, since fontFace indexes this table.
const char* const GameFontStyle::FONT_FACE_NAMES[FONT_FACE_COUNT] = {"debug", "normal", "default", "heading",
                                                                     "symbols"};

namespace {

const FactoryRegister<GameElementBase, GameFontStyle> registerGameFontStyle("GameFontStyle");

}  // namespace

GameFontStyle::GameFontStyle() { ReloadFont(); }

void GameFontStyle::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameFontStyle", name);
    serializer->Update("Color 1", &textColor[0]);
    serializer->Update("Color 2", &textColor[1]);
    serializer->Update("Has Gradient", &hasGradient);
    serializer->Update("Scale X", &scaleX);
    serializer->Update("Scale Y", &scaleY);
    serializer->Update("Is Italic", &isItalic);
    // Decoration and face go through ints and are stored back only when reading, after a range
    // check.
    int decorationValue = decoration;
    serializer->Hint("combobox [None][Outline][Shadow]", "");
    serializer->Update("Decoration", &decorationValue);
    serializer->Update("Decoration Offset X", &decorationOffset.x);
    serializer->Update("Decoration Offset Y", &decorationOffset.y);
    serializer->Update("Decoration Color", &decorationColor);
    int face = fontFace;
    serializer->Hint("combobox [Debug][Normal][Default][Heading][Symbols]", "");
    serializer->Update("Font Face", &face);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        // Values outside the tables keep the defaults.
        decoration = decorationValue >= 0 && decorationValue < DECORATION_COUNT ? static_cast<Decoration>(decorationValue)
                                                                                 : DECORATION_NONE;
        fontFace = face >= 0 && face < FONT_FACE_COUNT ? static_cast<FontFace>(face) : FONT_FACE_NORMAL;
        ReloadFont();
    }
}

void GameFontStyle::ReloadFont() {
    // Without a text display instance the font is null. A style made before the display exists
    // keeps no font until it is read again or reloaded.
    font = TextDisplay::HasInstance() ? TextDisplay::Instance()->GetFont(FONT_FACE_NAMES[fontFace]) : nullptr;
}
