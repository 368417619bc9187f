#pragma once
// "settings.sav" laid out by the writer, independently of the game's reader:
// the sections "Volumes", "Game" and "Graphics" with the player's options.

#include "tools/writers/SaveGameWriter.h"

struct SettingsFileValues {
    float music = 0.5f;
    float sfx = 0.25f;
    bool firstMessage = true;
    bool altRiding = true;
    int width = 1024;
    int height = 768;
    int quality = 1;
};

SaveGameWriter MakeSettingsFile(const SettingsFileValues& values);
