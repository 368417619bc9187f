/*
 * Fronts a render device and keeps a cache of every render state set, so a repeated value skips
 * the device. Global states sit in a simple table, and per-stage states sit in a table indexed by
 * state and combiner stage. Matrix stacks reach the device only when marked dirty and a draw
 * follows. Init must run after construction and before drawing: it starts the device, sizes the
 * back buffer, seeds each stack with identity and applies the default states. BeginRender and
 * EndRender bracket each frame, and a lost device has the whole cache resent; after Exit the
 * device pointer is null and most methods do nothing or return an empty result.
 */
#include "Library/Graphics/GraphicsManager.h"

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/Render2d.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Math/Vector4.h"
#include "Library/Util/Color.h"

namespace {

typedef RenderState RS;

// Returned by GetRenderState when a state id or stage has no cache slot.
const RenderState NO_STATE;

}  // namespace

GraphicsManager::GraphicsManager() {
    // Every per-stage slot starts as NONE with its own stage index, so SaveStates and ForceStates
    // skip it until something sets it.
    for (int id = 0; id < RS::COUNT_COMPLEX; ++id) {
        for (int stage = 0; stage < RS::STAGE_COUNT; ++stage) {
            renderStatesComplex[id][stage] = RenderState(RS::NONE, 0, stage);
        }
    }
    // The back buffer is owned and deleted in Exit. renderTarget starts on it, and
    // SetRenderTarget(nullptr) returns to it.
    backBuffer = new RenderTarget;
    renderTarget = backBuffer;
    renderDevice = new RenderDevice;
}

// Exit returns at once when the device is already gone, so an explicit Exit before destruction is
// harmless.
GraphicsManager::~GraphicsManager() { Exit(); }

bool GraphicsManager::Init(void*) {
    // On failure nothing else is touched: the stacks stay empty and no defaults are applied.
    if (!renderDevice || !renderDevice->Init()) {
        return false;
    }
    // The back buffer takes the device's screen size, so copies and RenderOverlay measure the
    // screen from it.
    backBuffer->SetSize(renderDevice->GetScreenWidth(), renderDevice->GetScreenHeight());
    // Only stored: the device's BeginRender sets the hardware viewport every frame.
    viewPort = IRect(0, 0, renderDevice->GetScreenWidth(), renderDevice->GetScreenHeight());
    // Each stack gets an identity base matrix, which PopMatrix never removes.
    for (std::vector<Matrix4>& stack : matrixStacks) {
        stack.push_back(Matrix4::IDENTITY);
    }
    // Default projection: a field of view of π/4, aspect 1.33, near plane 5 and far plane 5000.
    matrixStacks[MATRIXSTACK_PROJECTION].back().BuildPerspective(Math::PI * 0.25f, 1.33f, 5.0f, 5000.0f, true);
    // All stacks are marked dirty, so the first draw sends every matrix.
    for (bool& dirty : matrixDirty) {
        dirty = true;
    }
    // Runs last because SupportsState needs the initialised device.
    InitDefaultRenderStates();
    return true;
}

void GraphicsManager::InitDefaultRenderStates() {
    const Color white(255, 255, 255, 255);
    RenderStates list;
    list.Set(RS::CULLING, 1, -1);
    list.Set(RS::ZBUFFERING, 1, -1);
    list.Set(RS::ZCOMPARE, static_cast<int>(RS::COMPARE_LESSEQUAL), -1);
    list.Set(RS::ZWRITE, 1, -1);
    list.Set(RS::LIGHTING, 0, -1);
    list.Set(RS::ALPHA_BLENDING, 1, -1);
    list.Set(RS::ALPHA_COMPARE, static_cast<int>(RS::COMPARE_NEVER), -1);
    list.Set(RS::ALPHA_TEST, 0, -1);
    list.Set(RS::ALPHA_REFERENCE, 128, -1);
    list.Set(RS::SOURCE_BLEND, static_cast<int>(RS::BLEND_SOURCEALPHA), -1);
    list.Set(RS::DESTINATION_BLEND, static_cast<int>(RS::BLEND_INVSOURCEALPHA), -1);
    list.Set(RS::RENDER_MASK, 0, -1);
    list.Set(RS::DITHERING, 0, -1);
    // Optional states enter the list only when the device accepts them, so the defaults never send
    // one it rejects.
    if (SupportsState(RenderState(RS::FILLMODE, 1, -1))) {
        list.Set(RS::FILLMODE, 1, -1);
    }
    list.Set(RS::CLEARCOLOR, Color(255, 0, 255, 255), -1);
    if (Supports(CAPABILITY_DEPTH_BIAS)) {
        list.Set(RS::DEPTHBIAS, 0.0f, -1);
    }
    list.Set(RS::CLEARZ, 1.0f, -1);
    list.Set(RS::AMBIENT, Color(0, 0, 0, 0), -1);
    list.Set(RS::FOG, 0, -1);
    list.Set(RS::FOG_COLOR, white, -1);
    list.Set(RS::FOG_MODE, static_cast<int>(RS::FOGMODE_LINEAR), -1);
    list.Set(RS::FOG_START, 10.0f, -1);
    list.Set(RS::FOG_END, 100.0f, -1);
    if (SupportsState(RenderState(RS::FOG_DENSITY, 0.01f, -1))) {
        list.Set(RS::FOG_DENSITY, 0.01f, -1);
    }
    list.Set(RS::COLOR_WRITE, 1, -1);
    list.Set(RS::ALPHA_WRITE, 0, -1);
    if (SupportsState(RenderState(RS::BLEND_COLOR, white, -1))) {
        list.Set(RS::BLEND_COLOR, white, -1);
    }
    // Every stage is reset: no texture, combiner disabled, point filtering, wrap addressing, and
    // the texcoord set matching its stage (stage 2 reads TEXCOORD_0 + 2).
    for (int stage = 0; stage < RS::STAGE_COUNT; ++stage) {
        list.Set(RS::TEXTURE, static_cast<Texture*>(nullptr), stage);
        list.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_DISABLE), stage);
        list.Set(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_CURRENT), stage);
        list.Set(RS::COMBINER_COLORARG2, static_cast<int>(RS::COMBINERARG_CURRENT), stage);
        list.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_DISABLE), stage);
        list.Set(RS::COMBINER_ALPHAARG1, static_cast<int>(RS::COMBINERARG_CURRENT), stage);
        list.Set(RS::COMBINER_ALPHAARG2, static_cast<int>(RS::COMBINERARG_CURRENT), stage);
        if (SupportsState(RenderState(RS::COMBINER_CONSTANT, white, stage))) {
            list.Set(RS::COMBINER_CONSTANT, white, stage);
        }
        list.Set(RS::COMBINER_TEXCOORDSOURCE, RS::TEXCOORD_0 + stage, stage);
        list.Set(RS::COMBINER_TRANSFORM, static_cast<int>(RS::COMBINERTRANSFORM_NONE), stage);
        list.Set(RS::SAMPLER_MAGFILTER, static_cast<int>(RS::FILTER_POINT), stage);
        list.Set(RS::SAMPLER_MINFILTER, static_cast<int>(RS::FILTER_POINT), stage);
        list.Set(RS::SAMPLER_MIPFILTER, static_cast<int>(RS::FILTER_POINT), stage);
        list.Set(RS::SAMPLER_MAXANISOTROPY, 1, stage);
        list.Set(RS::SAMPLER_ADDRESSU, static_cast<int>(RS::ADDRESS_WRAP), stage);
        list.Set(RS::SAMPLER_ADDRESSV, static_cast<int>(RS::ADDRESS_WRAP), stage);
    }
    // Vertex colour times texture, alpha likewise.
    list.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_MODULATE), 0);
    list.Set(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0);
    list.Set(RS::COMBINER_COLORARG2, static_cast<int>(RS::COMBINERARG_TEXTURE), 0);
    list.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_MODULATE), 0);
    list.Set(RS::COMBINER_ALPHAARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0);
    list.Set(RS::COMBINER_ALPHAARG2, static_cast<int>(RS::COMBINERARG_TEXTURE), 0);
    // Not forced. The stage-0 values come after the loop's in the list, so stage 0 ends up
    // modulating while every other stage stays disabled.
    ApplyStates(list, false);
}

void GraphicsManager::Exit() {
    if (!renderDevice) {
        return;
    }
    // Render2d and TextureManager are shut down while the device still exists.
    if (Render2d::HasInstance()) {
        Render2d::Instance()->Exit();
    }
    if (TextureManager::HasInstance()) {
        TextureManager::Instance()->Exit();
    }
    // Swapping with an empty vector releases each stack's storage, not just its contents.
    for (std::vector<Matrix4>& stack : matrixStacks) {
        std::vector<Matrix4>().swap(stack);
    }
    currentVertexUnit = nullptr;
    currentIndexStream = nullptr;
    // The device pointer is cleared, so later calls and a second Exit see no device.
    delete renderDevice;
    renderDevice = nullptr;
    delete backBuffer;
    backBuffer = nullptr;
    renderTarget = nullptr;
}

bool GraphicsManager::BeginRender() {
    if (!renderDevice || !renderDevice->BeginRender()) {
        return false;
    }
    // After a loss the whole cache is resent before the flag is cleared, so the device matches the
    // cache again.
    if (renderDevice->WasLost()) {
        ForceStates();
        renderDevice->SetLost(false);
    }
    // Set only when the device began the frame.
    inBeginRender = true;
    return true;
}

void GraphicsManager::EndRender() {
    if (renderDevice) {
        renderDevice->EndRender();
    }
    // Cleared even without a device.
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

// ---- Matrices --------------------------------------------------------------

void GraphicsManager::PushMatrix(MatrixStack stack) {
    std::vector<Matrix4>& matrices = matrixStacks[stack];
    // The top is duplicated, so later Set or Mult calls change a copy. An empty stack, as after
    // Exit, gets identity. The top's value is unchanged, so nothing is marked dirty.
    matrices.push_back(matrices.empty() ? Matrix4::IDENTITY : matrices.back());
}

void GraphicsManager::PopMatrix(MatrixStack stack) {
    std::vector<Matrix4>& matrices = matrixStacks[stack];
    // The bottom matrix stays: an unmatched pop must not empty the stack.
    if (matrices.size() > 1) {
        matrices.pop_back();
    } else {
        Error("GraphicsManager::PopMatrix: stack %d has no pushed matrix", static_cast<int>(stack));
    }
    // Marked dirty even after the error, which only costs a resend.
    matrixDirty[stack] = true;
}

const Matrix4& GraphicsManager::GetMatrix(MatrixStack stack) const {
    const std::vector<Matrix4>& matrices = matrixStacks[stack];
    // An empty stack reads as identity. The reference points into the vector, so hold it only
    // until that stack changes.
    return matrices.empty() ? Matrix4::IDENTITY : matrices.back();
}

void GraphicsManager::SetMatrix(const Matrix4& matrix, MatrixStack stack) {
    std::vector<Matrix4>& matrices = matrixStacks[stack];
    // An empty stack gains the matrix as its only entry.
    if (matrices.empty()) {
        matrices.push_back(matrix);
    } else {
        // Every entry: the assignment would keep a nearly equal old top.
        std::copy(std::begin(matrix.entry), std::end(matrix.entry), matrices.back().entry);
    }
    matrixDirty[stack] = true;
}

void GraphicsManager::MultMatrix(const Matrix4& matrix, MatrixStack stack) {
    // The product is computed into a temporary before SetMatrix writes the top, with the given
    // matrix on the left of the current top.
    SetMatrix(matrix * GetMatrix(stack), stack);
}

void GraphicsManager::ApplyMatrices() {
    // Only dirty stacks are sent, and RenderBatch and RenderIndexedPrimitives call this before
    // each draw.
    for (int stack = MATRIXSTACK_WORLD; stack < MATRIXSTACK_COUNT; ++stack) {
        if (matrixDirty[stack]) {
            ApplyMatrix(static_cast<MatrixStack>(stack));
        }
    }
}

void GraphicsManager::ApplyMatrix(MatrixStack stack) {
    if (!renderDevice) {
        return;
    }
    const Matrix4& top = GetMatrix(stack);
    switch (stack) {
        case MATRIXSTACK_WORLD: renderDevice->ApplyWorldMatrix(top); break;
        case MATRIXSTACK_VIEW: renderDevice->ApplyViewMatrix(top); break;
        case MATRIXSTACK_PROJECTION: renderDevice->ApplyProjectionMatrix(top); break;
        // Any other stack returns before the flag is cleared, so it stays dirty.
        default: return;
    }
    matrixDirty[stack] = false;
}

void GraphicsManager::SetTextureMatrix(const Matrix4& matrix, int stage) {
    // Goes straight to the device: texture matrices are neither stacked nor cached.
    if (renderDevice) {
        renderDevice->ApplyTextureMatrix(matrix, stage);
    }
}

Frustum GraphicsManager::CalcFrustum() const {
    // Built from view times projection, then normalized.
    Frustum frustum(GetMatrix(MATRIXSTACK_VIEW) * GetMatrix(MATRIXSTACK_PROJECTION));
    frustum.Normalize();
    return frustum;
}

// Taken as the translation part of the view matrix as stored.
Vector3 GraphicsManager::GetCameraPosition() const { return GetMatrix(MATRIXSTACK_VIEW).GetTranslation(); }

float GraphicsManager::GetCameraDistance(const Vector3& point) const {
    // The point is moved by the view matrix, and the length of the result is returned.
    return (GetMatrix(MATRIXSTACK_VIEW) * point).GetLength();
}

Vector3 GraphicsManager::Transform(const Vector3& point, MatrixStack from) const {
    Matrix4 transform = Matrix4::IDENTITY;
    switch (from) {
        case MATRIXSTACK_WORLD:
            // A world point passes through world, view and projection in that order; an unknown
            // stack uses identity.
            transform = GetMatrix(MATRIXSTACK_WORLD) * GetMatrix(MATRIXSTACK_VIEW) * GetMatrix(MATRIXSTACK_PROJECTION);
            break;
        case MATRIXSTACK_VIEW: transform = GetMatrix(MATRIXSTACK_VIEW) * GetMatrix(MATRIXSTACK_PROJECTION); break;
        case MATRIXSTACK_PROJECTION: transform = GetMatrix(MATRIXSTACK_PROJECTION); break;
        default: break;
    }
    // The point is extended with w = 1 before the transform.
    return (transform * Vector4(point.x, point.y, point.z, 1.0f)).ToVector3();
}

// ---- States ----------------------------------------------------------------

const RenderState* GraphicsManager::FindCacheEntry(RenderState::State id, int index) const {
    // Simple ids index the table directly and ignore index, so -1 works for them.
    if (id >= 0 && id < RS::COUNT_SIMPLE) {
        return &renderStatesSimple[id];
    }
    // Per-stage ids use row id − COUNT_SIMPLE and column stage. A stage outside 0..STAGE_COUNT−1,
    // including -1, finds no slot.
    if (RS::IsPerStage(id) && index >= 0 && index < RS::STAGE_COUNT) {
        return &renderStatesComplex[id - RS::COUNT_SIMPLE][index];
    }
    return nullptr;
}

RenderState* GraphicsManager::FindCacheEntry(RenderState::State id, int index) {
    // Shares the const lookup so both versions map ids the same way.
    return const_cast<RenderState*>(static_cast<const GraphicsManager*>(this)->FindCacheEntry(id, index));
}

const RenderState& GraphicsManager::GetRenderState(RenderState::State id, int index) const {
    const RenderState* entry = FindCacheEntry(id, index);
    return entry ? *entry : NO_STATE;
}

bool GraphicsManager::SupportsState(const RenderState& state) const {
    // NONE is never supported, and nothing is without a device.
    return state.state != RS::NONE && renderDevice && renderDevice->SupportsState(state);
}

void GraphicsManager::ApplyState(const RenderState& state, bool force) {
    RenderState* entry = FindCacheEntry(state.state, state.index);
    // Skipped when there is no slot or device, or when the cache already holds this exact state
    // and force is false.
    if (!entry || !renderDevice || (*entry == state && !force)) {
        return;
    }
    *entry = state;
    // Textures go through the device's texture binding, and the stage remembers whether the
    // texture uses alpha for RenderBatch's mask.
    if (state.state == RS::TEXTURE) {
        Texture* texture = state.GetTexture();
        renderDevice->SetActiveTexture(state.index, texture ? texture->GetHandle() : nullptr);
        isTextureWithAlpha[state.index] = texture && texture->GetUseAlpha();
    } else {
        renderDevice->SetRenderState(state);
    }
}

void GraphicsManager::ApplyStates(const RenderStates& states, bool force) {
    // Applied in list order, so a later entry for the same slot wins.
    for (const RenderState& state : states) {
        ApplyState(state, force);
    }
}

void GraphicsManager::ForceStates() {
    if (!renderDevice) {
        return;
    }
    // Resends everything after a loss. Simple states go only if the device supports them, and
    // unset per-stage slots are skipped.
    renderDevice->SetRenderStatesDirty();
    for (const RenderState& entry : renderStatesSimple) {
        if (entry.state != RS::NONE && SupportsState(entry)) {
            renderDevice->SetRenderState(entry);
        }
    }
    for (int id = 0; id < RS::COUNT_COMPLEX; ++id) {
        for (int stage = 0; stage < RS::STAGE_COUNT; ++stage) {
            const RenderState& entry = renderStatesComplex[id][stage];
            if (entry.state == RS::NONE) {
                continue;
            }
            if (entry.state == RS::TEXTURE) {
                // Forced, because the cache already holds this texture and an unforced call would
                // skip it.
                SetActiveTexture(stage, entry.GetTexture(), true);
            } else {
                renderDevice->SetRenderState(entry);
            }
        }
    }
    // The current vertex unit and index stream are bound again as well.
    SetVertexUnit(currentVertexUnit, true);
    SetIndexStream(currentIndexStream, true);
}

void GraphicsManager::SaveStates(RenderStates& out) const {
    // Only global states are saved, never per-stage ones.
    for (const RenderState& entry : renderStatesSimple) {
        if (entry.state != RS::NONE) {
            out.Set(entry);
        }
    }
}

void GraphicsManager::SaveStates(const RenderStates& states, RenderStates& backupStates) const {
    for (const RenderState& state : states) {
        const RenderState& cached = GetRenderState(state.state, state.index);
        // Only set slots that differ are recorded. For example, cached blending 1 with new 0
        // records 1, while new 1 records nothing. Restoring therefore puts back exactly what the
        // change replaced.
        if (cached.state != RS::NONE && cached != state) {
            backupStates.Set(cached);
        }
    }
}

void GraphicsManager::SetActiveTexture(int stage, Texture* texture, bool force) {
    RenderState* entry = FindCacheEntry(RS::TEXTURE, stage);
    if (!entry || !renderDevice) {
        return;
    }
    // An unset slot is not a TEXTURE entry, so the first bind always reaches the device.
    if (!force && entry->state == RS::TEXTURE && entry->GetTexture() == texture) {
        return;
    }
    renderDevice->SetActiveTexture(stage, texture ? texture->GetHandle() : nullptr);
    *entry = RenderState(RS::TEXTURE, texture, stage);
    isTextureWithAlpha[stage] = texture && texture->GetUseAlpha();
}

void GraphicsManager::SetActiveLight(int slot, Light* light) {
    if (renderDevice) {
        renderDevice->SetActiveLight(slot, light);
    }
}

void GraphicsManager::SetClearFlags(bool clearColor, bool clearZ) {
    if (renderDevice) {
        renderDevice->SetClearFlags(clearColor, clearZ);
    }
}

void GraphicsManager::SetClearColor(const Color& color) {
    // Goes through the cache, so setting the same colour again makes no device call.
    RenderStates list;
    list.Set(RS::CLEARCOLOR, color, -1);
    ApplyStates(list, false);
}

// ---- Resources and drawing -------------------------------------------------

bool GraphicsManager::SupportsVertexFormat(const VertexDescriptor& descriptor) const {
    if (!renderDevice) {
        return false;
    }
    // Every attribute must be supported; a descriptor with none passes once a device exists.
    for (const AttributeDescription& description : descriptor.descriptions) {
        if (!renderDevice->SupportsAttribute(description)) {
            return false;
        }
    }
    return true;
}

VertexUnit* GraphicsManager::CreateVertexUnit(const VertexDescriptor& descriptor, int elements) {
    if (!renderDevice) {
        return nullptr;
    }
    std::vector<void*> handles;
    for (int buffer = 0; buffer < descriptor.GetBufferCount(); ++buffer) {
        const int vertexSize = descriptor.GetVertexSize(buffer);
        // Each buffer gets elements × vertex size bytes, for example 100 × 32 = 3200. A zero-size
        // buffer keeps its place with a null handle, so handle positions match buffer numbers.
        handles.push_back(vertexSize > 0 ? renderDevice->CreateVertexBuffer(elements * vertexSize) : nullptr);
    }
    return new VertexUnit(handles, descriptor, elements);
}

void GraphicsManager::SetVertexUnit(VertexUnit* unit, bool force) {
    // Unchanged units are not resent unless forced.
    if (!renderDevice || (unit == currentVertexUnit && !force)) {
        return;
    }
    renderDevice->SetActiveVertexUnit(unit);
    currentVertexUnit = unit;
}

void GraphicsManager::SetIndexStream(AttributeStream* stream, bool force) {
    // Unlike SetVertexUnit, the current stream is recorded even without a device.
    if (stream == currentIndexStream && !force) {
        return;
    }
    if (renderDevice) {
        renderDevice->SetActiveIndexStream(stream);
    }
    currentIndexStream = stream;
}

AttributeDescription GraphicsManager::CreateIndexStreamDescription(AttributeType type) {
    return AttributeDescription(ATTRIBUTEUSAGE_INDEX, type, 1, 0);
}

AttributeStream* GraphicsManager::CreateIndexStream(AttributeType type, int elements) {
    if (!renderDevice) {
        return nullptr;
    }
    AttributeDescription description = CreateIndexStreamDescription(type);
    // An unsupported index type falls back to 16-bit after a warning.
    if (!renderDevice->SupportsIndexType(description)) {
        OSReport("!!Warning!! IndexStreamType is not supported! !!Warning!!\n");
        description = CreateIndexStreamDescription(ATTRIBUTETYPE_U16);
    }
    void* handle = renderDevice->CreateIndexBuffer(elements, description);
    // Null when the device makes no buffer.
    return handle ? new AttributeStream(handle, description, elements) : nullptr;
}

void* GraphicsManager::CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool renderTarget) {
    return renderDevice ? renderDevice->CreateTexture(width, height, format, mipLevels, renderTarget) : nullptr;
}

void GraphicsManager::DestroyTexture(void* handle) {
    if (!renderDevice || !handle) {
        return;
    }
    // Any stage still bound to this handle is unbound first, so neither the cache nor the device
    // keeps it after destruction.
    for (int stage = 0; stage < RS::STAGE_COUNT; ++stage) {
        const RenderState& cached = GetRenderStateComplex(RS::TEXTURE, stage);
        const Texture* texture = cached.state == RS::TEXTURE ? cached.GetTexture() : nullptr;
        if (texture && texture->GetHandle() == handle) {
            SetActiveTexture(stage, nullptr, false);
        }
    }
    renderDevice->DestroyTexture(handle);
}

Batch* GraphicsManager::CreateBatch(const VertexDescriptor& descriptor, AttributeStream* indexStream,
                                    int baseVertexIndex, int minIndex, int vertexCount, int startIndex,
                                    int primitiveCount, PrimitiveType type) {
    return renderDevice ? renderDevice->CreateBatch(descriptor, indexStream, baseVertexIndex, minIndex, vertexCount,
                                                    startIndex, primitiveCount, type)
                        : nullptr;
}

void GraphicsManager::ChangeBatch(Batch* batch, const VertexDescriptor& descriptor, AttributeStream* indexStream,
                                  int baseVertexIndex, int minIndex, int vertexCount, int startIndex,
                                  int primitiveCount, PrimitiveType type) {
    if (renderDevice) {
        renderDevice->ChangeBatch(batch, descriptor, indexStream, baseVertexIndex, minIndex, vertexCount,
                                  startIndex, primitiveCount, type);
    }
}

void GraphicsManager::DestroyBatch(Batch* batch) {
    if (renderDevice) {
        renderDevice->DestroyBatch(batch);
    }
}

void GraphicsManager::RenderBatch(Batch* batch) {
    if (!renderDevice) {
        return;
    }
    // The mask selects draws by texture alpha. Mode 1 draws only when some stage has an alpha
    // texture, mode 2 only when none has, and any other value draws everything.
    const RenderState& mask = renderStatesSimple[RS::RENDER_MASK];
    const int filter = mask.state == RS::RENDER_MASK ? mask.GetInt() : 0;
    if (filter == 1 || filter == 2) {
        bool anyAlpha = false;
        for (bool alpha : isTextureWithAlpha) {
            anyAlpha = anyAlpha || alpha;
        }
        // For example, mode 1 with no alpha texture: true ≠ false, so the batch is skipped.
        if ((filter == 1) != anyAlpha) {
            return;
        }
    }
    ApplyMatrices();
    renderDevice->RenderBatch(batch);
}

void GraphicsManager::RenderIndexedPrimitives(const VertexDescriptor& descriptor, AttributeStream* indexStream,
                                              int baseVertexIndex, int minIndex, int vertexCount, int startIndex,
                                              int primitiveCount, PrimitiveType type) {
    if (!renderDevice) {
        return;
    }
    ApplyMatrices();
    // Goes through the cache, so an unchanged index stream is not rebound.
    SetIndexStream(indexStream, false);
    renderDevice->RenderIndexedPrimitives(descriptor, indexStream, baseVertexIndex, minIndex, vertexCount,
                                          startIndex, primitiveCount, type);
}

// ---- Targets and viewport --------------------------------------------------

void GraphicsManager::SetRenderTarget(RenderTarget* target, bool clear, const Color& color) {
    // A null target means the back buffer.
    if (!target) {
        target = backBuffer;
    }
    if (!target) {
        return;
    }
    renderTarget = target;
    if (renderDevice) {
        renderDevice->SetRenderTarget(target->GetTexture(), clear, color);
    }
    // Viewport and scissor are reset to the whole new target.
    BeginRenderTarget(target);
}

void GraphicsManager::BeginRenderTarget(RenderTarget* target) {
    if (!target) {
        return;
    }
    const IRect whole(0, 0, target->GetWidth(), target->GetHeight());
    SetViewPort(whole);
    SetScissorRect(whole);
}

void GraphicsManager::EndRenderTarget() {
    if (!renderTarget) {
        return;
    }
    // Uses the target's own position, unlike BeginRenderTarget, which starts at (0, 0).
    const IRect area(renderTarget->GetX(), renderTarget->GetY(), renderTarget->GetWidth(), renderTarget->GetHeight());
    SetViewPort(area);
    SetScissorRect(area);
}

void GraphicsManager::StretchToRenderTarget(RenderTarget* target, const IRect& source, const IRect& destination,
                                            bool clearColor, bool clearZ, const Color& color) {
    // Skipped when the target has no texture.
    if (!renderDevice || !target || !target->GetTexture()) {
        return;
    }
    renderDevice->CopyToRenderTarget(target->GetTexture()->GetHandle(), source, destination, clearColor, clearZ,
                                     color);
}

void GraphicsManager::CopyToRenderTarget(RenderTarget* target, const IRect& source, const Vector2& position,
                                         bool clearColor, bool clearZ, const Color& color) {
    // Same size as the source at a truncated position: (10.7, 3.2) becomes (10, 3).
    const IRect destination(static_cast<int>(position.x), static_cast<int>(position.y), source.width, source.height);
    StretchToRenderTarget(target, source, destination, clearColor, clearZ, color);
}

void GraphicsManager::CopyHalfToRenderTarget(RenderTarget* target, const IRect& source, const Vector2& position,
                                             bool clearColor, bool clearZ, const Color& color) {
    // Half the source size in each axis: 800×600 becomes 400×300.
    const IRect destination(static_cast<int>(position.x), static_cast<int>(position.y), source.width / 2,
                            source.height / 2);
    StretchToRenderTarget(target, source, destination, clearColor, clearZ, color);
}

void GraphicsManager::SetViewPort(const IRect& rect) {
    // Stored even without a device, and sent with a 0..1 depth range.
    viewPort = rect;
    if (renderDevice) {
        renderDevice->SetViewPort(static_cast<float>(rect.x), static_cast<float>(rect.y),
                                  static_cast<float>(rect.width), static_cast<float>(rect.height), 0.0f, 1.0f);
    }
}

void GraphicsManager::ColorRegion(const IRect& rect, Color color) {
    // A true Supports implies a device, so the clear can be used directly.
    if (Supports(CAPABILITY_CLEAR_REGION)) {
        renderDevice->Clear(rect, true, color, false, 1.0f);
        return;
    }
    Render2d* render2d = Render2d::Instance();
    render2d->Begin();
    // Stage 0 selects the vertex colour for colour and alpha, so the quad fills with `color`
    // without any texture.
    RenderStates select;
    select.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_SELECTARG1), 0);
    select.Set(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0);
    select.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_SELECTARG1), 0);
    select.Set(RS::COMBINER_ALPHAARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0);
    // The quad's combiner is put back too: it must not outlast the fill.
    RenderStates previous;
    SaveStates(select, previous);
    ApplyStates(select, false);
    render2d->RenderQuad(rect, nullptr, color, nullptr, 0.0f);
    ApplyStates(previous, false);
    render2d->End();
}

void GraphicsManager::SetScissorRect(const IRect& rect) {
    if (renderDevice) {
        renderDevice->SetScissorRect(rect);
    }
}

// A missing device reports no capability.
bool GraphicsManager::Supports(Capability capability) const {
    return renderDevice && renderDevice->Supports(capability);
}

int GraphicsManager::GetCapabilityInt(Capability capability) const {
    // Without a device the count is 0, which GlowEffect::Serialize treats as two stages or fewer.
    return renderDevice ? renderDevice->GetCapabilityInt(capability) : 0;
}

float GraphicsManager::GetCapabilityFloat(Capability capability) const {
    return renderDevice ? renderDevice->GetCapabilityFloat(capability) : 0.0f;
}

std::vector<RenderDevice::DisplayMode> GraphicsManager::GetSupportedDisplayModes() const {
    // Without a device the list is empty.
    return renderDevice ? renderDevice->GetSupportedDisplayModes() : std::vector<RenderDevice::DisplayMode>();
}

bool GraphicsManager::SupportsFormat(ImageFormat format) const {
    return renderDevice && renderDevice->SupportsFormat(format);
}
