#include "Library/Graphics/GraphicsManager.h"

#include "Library/Graphics/wii/RenderDevice.h"

GraphicsManager::GraphicsManager() : renderDevice(new RenderDevice) {}

GraphicsManager::~GraphicsManager() { Exit(); }

bool GraphicsManager::Init(void*) { return renderDevice && renderDevice->Init(); }

void GraphicsManager::Exit() {
    delete renderDevice;
    renderDevice = nullptr;
}

bool GraphicsManager::BeginRender() {
    if (!renderDevice || !renderDevice->BeginRender()) {
        return false;
    }
    if (renderDevice->WasLost()) {
        renderDevice->SetLost(false);
    }
    inBeginRender = true;
    return true;
}

void GraphicsManager::EndRender() {
    if (renderDevice) {
        renderDevice->EndRender();
    }
    inBeginRender = false;
}

void GraphicsManager::Present() {
    if (renderDevice) {
        renderDevice->Present();
    }
}

void GraphicsManager::Sync() {
    if (renderDevice) {
        renderDevice->Sync();
    }
}
