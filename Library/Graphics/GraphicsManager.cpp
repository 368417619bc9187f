#include "Library/Graphics/GraphicsManager.h"

#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/wii/RenderDevice.h"

namespace {

const RenderState NO_STATE;

}  // namespace

GraphicsManager::GraphicsManager() {
    for (int id = 0; id < RenderState::COUNT_COMPLEX; ++id) {
        for (int stage = 0; stage < RenderState::STAGE_COUNT; ++stage) {
            renderStatesComplex[id][stage] = RenderState(RenderState::NONE, 0, stage);
        }
    }
    renderTarget = new RenderTarget;
    renderDevice = new RenderDevice;
}

GraphicsManager::~GraphicsManager() { Exit(); }

bool GraphicsManager::Init(void*) {
    if (!renderDevice || !renderDevice->Init()) {
        return false;
    }
    renderTarget->SetSize(renderDevice->GetScreenWidth(), renderDevice->GetScreenHeight());
    return true;
}

void GraphicsManager::Exit() {
    if (!renderDevice) {
        return;
    }
    if (TextureManager::HasInstance()) {
        TextureManager::Instance()->Exit();
    }
    delete renderDevice;
    renderDevice = nullptr;
    delete renderTarget;
    renderTarget = nullptr;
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

const RenderState* GraphicsManager::FindCacheEntry(RenderState::State id, int index) const {
    if (id >= 0 && id < RenderState::COUNT_SIMPLE) {
        return &renderStatesSimple[id];
    }
    if (RenderState::IsPerStage(id) && index >= 0 && index < RenderState::STAGE_COUNT) {
        return &renderStatesComplex[id - RenderState::COUNT_SIMPLE][index];
    }
    return nullptr;
}

RenderState* GraphicsManager::FindCacheEntry(RenderState::State id, int index) {
    return const_cast<RenderState*>(static_cast<const GraphicsManager*>(this)->FindCacheEntry(id, index));
}

const RenderState& GraphicsManager::GetRenderState(RenderState::State id, int index) const {
    const RenderState* entry = FindCacheEntry(id, index);
    return entry ? *entry : NO_STATE;
}

void GraphicsManager::ApplyState(const RenderState& state, bool force) {
    RenderState* entry = FindCacheEntry(state.state, state.index);
    if (!entry || !renderDevice || (*entry == state && !force)) {
        return;
    }
    *entry = state;
    if (state.state == RenderState::TEXTURE) {
        Texture* texture = state.GetTexture();
        renderDevice->SetActiveTexture(state.index, texture ? texture->GetHandle() : nullptr);
        isTextureWithAlpha[state.index] = texture && texture->GetUseAlpha();
    } else {
        renderDevice->SetRenderState(state);
    }
}

void GraphicsManager::ApplyStates(const RenderStates& states, bool force) {
    for (const RenderState& state : states) {
        ApplyState(state, force);
    }
}

void GraphicsManager::SaveStates(RenderStates& out) const {
    for (const RenderState& entry : renderStatesSimple) {
        if (entry.state != RenderState::NONE) {
            out.Set(entry);
        }
    }
}

void GraphicsManager::SaveStates(const RenderStates& states, RenderStates& backupStates) const {
    for (const RenderState& state : states) {
        const RenderState& cached = GetRenderState(state.state, state.index);
        if (cached.state != RenderState::NONE && cached != state) {
            backupStates.Set(cached);
        }
    }
}

void GraphicsManager::SetActiveTexture(int stage, Texture* texture, bool force) {
    RenderState* entry = FindCacheEntry(RenderState::TEXTURE, stage);
    if (!entry || !renderDevice) {
        return;
    }
    if (!force && entry->state == RenderState::TEXTURE && entry->GetTexture() == texture) {
        return;
    }
    renderDevice->SetActiveTexture(stage, texture ? texture->GetHandle() : nullptr);
    *entry = RenderState(RenderState::TEXTURE, texture, stage);
    isTextureWithAlpha[stage] = texture && texture->GetUseAlpha();
}

void GraphicsManager::SetTextureMatrix(const Matrix4& matrix, int stage) {
    if (renderDevice) {
        renderDevice->ApplyTextureMatrix(matrix, stage);
    }
}

void* GraphicsManager::CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool renderTarget) {
    return renderDevice ? renderDevice->CreateTexture(width, height, format, mipLevels, renderTarget) : nullptr;
}

void GraphicsManager::DestroyTexture(void* handle) {
    if (!renderDevice || !handle) {
        return;
    }
    for (int stage = 0; stage < RenderState::STAGE_COUNT; ++stage) {
        const RenderState& cached = GetRenderStateComplex(RenderState::TEXTURE, stage);
        const Texture* texture = cached.state == RenderState::TEXTURE ? cached.GetTexture() : nullptr;
        if (texture && texture->GetHandle() == handle) {
            SetActiveTexture(stage, nullptr, false);
        }
    }
    renderDevice->DestroyTexture(handle);
}

bool GraphicsManager::Supports(Capability capability) const {
    return renderDevice && renderDevice->Supports(capability);
}

bool GraphicsManager::SupportsFormat(ImageFormat format) const {
    return renderDevice && renderDevice->SupportsFormat(format);
}
