#pragma once
// Draws text with markup; keeps the registry of fonts by name.
//
// The font registry is here; layout and drawing come with the rest of the
// text display.

#include "Library/Base/HashTable.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"

class Font;

class TextDisplay : public Singleton<TextDisplay> {
public:
    static constexpr int FONT_CAPACITY = 32;

    TextDisplay() : fonts(FONT_CAPACITY) {}

    bool Init() { return true; }
    bool Exit();
    void AddFont(const char* name, Font* font);
    Font* GetFont(const char* name) const;

private:
    HashTable<String, Font*, ObjectCalcHash<String>> fonts;
};
