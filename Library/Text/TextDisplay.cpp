#include "Library/Text/TextDisplay.h"

bool TextDisplay::Exit() {
    fonts.Clear();
    return true;
}

void TextDisplay::AddFont(const char* name, Font* font) {
    const String key(name);
    if (Font** existing = fonts.Get(key)) {
        *existing = font;
        return;
    }
    fonts.Add(key, font);
}

Font* TextDisplay::GetFont(const char* name) const {
    Font* const* font = fonts.Get(String(name));
    return font ? *font : nullptr;
}
