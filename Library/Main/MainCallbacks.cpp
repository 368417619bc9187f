#include "Library/Main/MainCallbacks.h"

namespace {

// The game's one application object (constructed statically) or a test's.
MainCallbacks* installed = nullptr;

const char* const LANGUAGE_LOWERCASE_STRING[LANGUAGE_COUNT] = {"english", "german",  "french",
                                                               "spanish", "italian", "dutch"};

}  // namespace

MainCallbacks::MainCallbacks() { installed = this; }

MainCallbacks::~MainCallbacks() {
    if (installed == this) {
        installed = nullptr;
    }
}

const char* MainCallbacks::GetLanguageLowercaseString(Language language) {
    if (language < 0 || language >= LANGUAGE_COUNT) {
        return LANGUAGE_LOWERCASE_STRING[LANGUAGE_ENGLISH];
    }
    return LANGUAGE_LOWERCASE_STRING[language];
}

MainCallbacks* GetInstalledMainCallbacks() { return installed; }

MainCallbacks& GetGameHooks() {
    if (installed) {
        return *installed;
    }
    // Stateless: answers every service with its inert default. Built in place
    // so that it never installs itself.
    static MainCallbacks* inert = [] {
        MainCallbacks* previous = installed;
        static MainCallbacks defaults;
        installed = previous;
        return &defaults;
    }();
    return *inert;
}

void InstallMainCallbacks(MainCallbacks* callbacks) { installed = callbacks; }
