#pragma once
// The engine-wide settings: what the program starts with (start state and its
// parameters, project and common paths), the languages, the frame-time
// controls, the display defaults and the aspect-ratio helpers. Filled from
// the constructor's defaults, from "common/config.xml" at start-up and from
// its section of the cast "global".

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Main/GameState.h"
#include "Library/Platform/Platform.h"

class XmlNode;

enum Quality : int {
    QUALITY_LOW = 0,
    QUALITY_MEDIUM = 1,
    QUALITY_HIGH = 2,
    QUALITY_COUNT = 3,
};

// The shape of the display: the system's one test for wide-screen layouts.
enum TAspectRatio : int {
    EAspectRatio4x3 = 0,
    EAspectRatio16x9 = 1,
};

class CommonSettings : public Singleton<CommonSettings>, public Object {
public:
    static constexpr float KAspectRatioStretchFactor16x9 = 4.0f / 3.0f;
    static constexpr float KAspectRatioHudOffset16x9 = 55.0f;

    CommonSettings();

    // Applies the root element's child named `nodeName` of the XML file, when
    // the file and the child exist.
    void ParseFile(const char* fileName, const char* nodeName);
    // Applies one configuration node: GameState, ProjectPath, CommonPath,
    // BreakPoint and SaveKey, each optional. Start parameters accumulate over calls.
    void ParseNode(XmlNode* node);

    void Serialize(Serializer* serializer, const char* name) override;

    // The display's shape: the render device's wide-screen mode (4:3 before
    // the device has started).
    static TAspectRatio GetAspectRatio();
    // 4/3 on a 16:9 display, else 1: the horizontal widening of 2D layouts.
    static float GetAspectRatioStretchFactor();
    static float GetAspectRatioHudOffset();

    void Exit();

    String startState;
    GameState::ParamList startStateParams;
    int screenWidth = 1024;
    int screenHeight = 768;
    bool fullScreen = false;
    bool vsync = true;
    float minGameElemDisplayDist = 300.0f;
    // Particle systems above this quality are neither drawn nor updated.
    Quality quality = QUALITY_HIGH;
    String programPath;
    String projectPath;  // the shortcut <PP>
    String commonPath;   // the shortcut <CP>
    String fontTexturePath;
    Language gameLanguage = LANGUAGE_ENGLISH;
    Language systemLanguage = LANGUAGE_ENGLISH;
    float gameSpeedFactor = 1.0f;
    bool gameIsPaused = false;
    bool physicsActive = true;
    bool gameIsFixedFrameRate = false;
    // Despite its name, the frame time in seconds of a fixed-frame-rate game;
    // no file sets it.
    float fixedFrameRate = 1.0f / 60.0f;
    int breakPoint = 0;
    // The key that scrambles the game's saves: kept in the disc's configuration
    // rather than in the program. Never logged.
    String saveKey;
};
