#pragma once
// Draws text with markup; keeps the registry of fonts by name and the current
// font style.
//
// The font registry and the current style are here; layout and drawing come
// with the rest of the text display.

#include "Library/Base/HashTable.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Text/Font.h"

class TextDisplay : public Singleton<TextDisplay> {
public:
    static constexpr int FONT_CAPACITY = 32;

    TextDisplay() : fonts(FONT_CAPACITY) {}

    bool Init() { return true; }
    // Forgets every registered font without deleting it; no font is current.
    bool Exit();
    // Registers the font under the name (one font may have several names);
    // it becomes current when no font is.
    void AddFont(const char* name, Font* font);
    // Unregisters the name and deletes its font, which stops being current.
    // Other names of the same font must not be used afterwards.
    void RemoveFont(const char* name);
    // Makes the registered font current; an unknown name keeps the current one.
    void SetFont(const char* name);
    Font* GetFont(const char* name) const;

    FontStyle fontStyle;  // the current style, with the current font

private:
    HashTable<String, Font*, ObjectCalcHash<String>> fonts;
};
