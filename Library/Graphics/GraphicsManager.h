#pragma once
// The singleton through which every draw of the program passes. It owns the
// render device.
//
// The frame side is here; the state cache, matrix stacks and resources come
// with the rest of the graphics manager.

#include "Library/Base/Singleton.h"

class RenderDevice;

class GraphicsManager : public Singleton<GraphicsManager> {
public:
    GraphicsManager();
    ~GraphicsManager() override;

    bool Init(void* handle);
    void Exit();
    bool BeginRender();
    void EndRender();
    void Present();
    void Sync();

    RenderDevice* GetRenderDevice() const { return renderDevice; }
    bool IsFullScreen() const { return fullScreen; }
    bool IsWindowed() const { return !fullScreen; }
    void SetFullScreen(bool value) { fullScreen = value; }
    int GetWindowWidth() const { return windowWidth; }
    int GetWindowHeight() const { return windowHeight; }
    void Resize(int width, int height) {
        windowWidth = width;
        windowHeight = height;
    }

    bool inBeginRender = false;
    RenderDevice* renderDevice = nullptr;
    int windowWidth = 800;
    int windowHeight = 600;
    bool fullScreen = false;
};
