#include "Library/Text/TextDisplay.h"

bool TextDisplay::Exit() {
    fonts.Clear();
    fontStyle.font = nullptr;
    return true;
}

void TextDisplay::AddFont(const char* name, Font* font) {
    const String key(name);
    if (Font** existing = fonts.Get(key)) {
        *existing = font;
    } else {
        fonts.Add(key, font);
    }
    if (!fontStyle.font) {
        fontStyle.font = font;
    }
}

void TextDisplay::RemoveFont(const char* name) {
    const String key(name);
    Font** registered = fonts.Get(key);
    if (!registered) {
        return;
    }
    Font* font = *registered;
    if (fontStyle.font == font) {
        fontStyle.font = nullptr;
    }
    fonts.Remove(key);
    delete font;
}

void TextDisplay::SetFont(const char* name) {
    if (Font* font = GetFont(name)) {
        fontStyle.font = font;
    }
}

Font* TextDisplay::GetFont(const char* name) const {
    Font* const* font = fonts.Get(String(name));
    return font ? *font : nullptr;
}
