#pragma once
// Localized texts by number in the game language.
//
// The language choice is here; the text tables come with the rest of the
// text manager.

#include "Library/Base/Singleton.h"
#include "Library/Platform/Platform.h"

class TextManager : public Singleton<TextManager> {
public:
    bool Init(Language gameLanguage) {
        language = gameLanguage;
        return true;
    }
    bool Exit() { return true; }
    Language GetLanguage() const { return language; }

    Language language = LANGUAGE_ENGLISH;
};
