#pragma once
// A panel that runs inside a scene overlay or a front-end state and draws at
// an offset its host gives, so that it slides with the host's frame. One of
// each exists for the whole program (SceneOverlay's statics); all of them read
// their settings from the one cast "OverlayMenus".

#include <vector>

#include "Library/Main/GameState.h"

class Cast;
class Vector2;

class OverlayMenu {
public:
    enum OverlayMenuStatus {
        OVERLAY_MENU_STATUS_OPEN = 0,
        OVERLAY_MENU_STATUS_CLOSED = 1,
    };

    static constexpr const char* CAST_NAME = "OverlayMenus";
    static constexpr const char* SETTINGS_PATH = "<CP>/settings/OverlayMenus.txt";

    OverlayMenu() { OverlayMenu::Reset(); }
    virtual ~OverlayMenu() = default;
    OverlayMenu(const OverlayMenu&) = delete;
    OverlayMenu& operator=(const OverlayMenu&) = delete;

    virtual void Reset();
    virtual void SetParameters(const std::vector<GameState::ParamEntry>& params) = 0;
    virtual void Open() { isOpen = true; }
    virtual void Close() { isOpen = false; }
    virtual OverlayMenuStatus Update(float seconds);
    virtual void Render() = 0;
    virtual void Render2d(const Vector2& offset) = 0;
    virtual void SetOpacity(float value) { opacity = value; }

    // The cast of every menu's settings, created (persistent) on first use.
    static Cast* GetOverlayMenusCast();
    // Reads the cast's file; once, after the menus exist.
    static void LoadSettings();

    bool isOpen = false;
    float opacity = 1.0f;
};
