/*
 * Collects 2D meshes into one shared vertex and index buffer and draws them in batches on a
 * virtual screen. Init builds the vertex layout, the buffer mesh, the render states and a scratch
 * quad. BeginRender locks the buffers, counting nested calls; each Render appends a mesh and
 * starts a new batch when the material changes; the outermost EndRender unlocks, closes the last
 * batch and draws them all under virtual-screen matrices. A buffer that fills mid-frame is drawn
 * and relocked from its start. Exit frees what Init made.
 */
#include "Library/Graphics/SpriteManager.h"

#include "Library/Debug/Debug.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

namespace {

typedef RenderState RS;

const unsigned short QUAD_INDICES[6] = {0, 1, 3, 1, 2, 3};

}  // namespace

SpriteManager::~SpriteManager() {
    // Exit sets STATE_INVALID, so an Exit already called is not repeated here.
    if (state != STATE_INVALID) {
        Exit();
    }
}

bool SpriteManager::Init() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    vertexDescriptor = new VertexDescriptor;
    // Each vertex: three floats of position, one 32-bit colour, two floats of texture coordinates.
    vertexDescriptor->Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    vertexDescriptor->Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    vertexDescriptor->Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    renderMesh = new Mesh(graphics->CreateVertexUnit(*vertexDescriptor, maxVertices),
                          graphics->CreateIndexStream(ATTRIBUTETYPE_U16, maxIndices));

    // No culling, lighting, depth test or alpha test; blending by source alpha over its inverse.
    globalRenderStates.Set(RS::CULLING, static_cast<int>(RS::CULLING_NONE), -1);
    globalRenderStates.Set(RS::LIGHTING, 0, -1);
    globalRenderStates.Set(RS::ZBUFFERING, 0, -1);
    globalRenderStates.Set(RS::ALPHA_TEST, 0, -1);
    globalRenderStates.Set(RS::ALPHA_BLENDING, 1, -1);
    globalRenderStates.Set(RS::SOURCE_BLEND, static_cast<int>(RS::BLEND_SOURCEALPHA), -1);
    globalRenderStates.Set(RS::DESTINATION_BLEND, static_cast<int>(RS::BLEND_INVSOURCEALPHA), -1);
    // Combiner 0 multiplies vertex colour and alpha with the texture's; combiner 1 is switched
    // off.
    globalRenderStates.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_MODULATE), 0);
    globalRenderStates.Set(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0);
    globalRenderStates.Set(RS::COMBINER_COLORARG2, static_cast<int>(RS::COMBINERARG_TEXTURE), 0);
    globalRenderStates.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_MODULATE), 0);
    globalRenderStates.Set(RS::COMBINER_ALPHAARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0);
    globalRenderStates.Set(RS::COMBINER_ALPHAARG2, static_cast<int>(RS::COMBINERARG_TEXTURE), 0);
    globalRenderStates.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_DISABLE), 1);
    globalRenderStates.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_DISABLE), 1);
    // Linear minification and magnification, point mip selection; fog off.
    globalRenderStates.Set(RS::SAMPLER_MINFILTER, static_cast<int>(RS::FILTER_LINEAR), 0);
    globalRenderStates.Set(RS::SAMPLER_MAGFILTER, static_cast<int>(RS::FILTER_LINEAR), 0);
    globalRenderStates.Set(RS::SAMPLER_MIPFILTER, static_cast<int>(RS::FILTER_POINT), 0);
    globalRenderStates.Set(RS::FOG, 0, -1);

    // One empty texture slot: boxes and lines are drawn untextured with this material.
    colorMaterial = new Material;
    colorMaterial->AddTexture(nullptr);
    // Scratch quad reused by RenderBox and RenderLine; its indices are set once.
    tempQuad = new Mesh2d(4, 6);
    tempQuad->Reset();
    for (int i = 0; i < 6; ++i) {
        tempQuad->SetVertexIndex(i, QUAD_INDICES[i]);
    }
    beginCount = 0;
    isLocked = false;
    state = STATE_IDLE;
    return true;
}

bool SpriteManager::Exit() {
    // A frame left open is unlocked before the buffers are deleted.
    if (isLocked) {
        UnlockBuffers();
        isLocked = false;
    }
    state = STATE_INVALID;
    beginCount = 0;
    currentMaterial = nullptr;
    delete tempQuad;
    tempQuad = nullptr;
    delete renderMesh;
    renderMesh = nullptr;
    delete vertexDescriptor;
    vertexDescriptor = nullptr;
    globalRenderStates.Dispose();
    backupRenderStates.Dispose();
    delete colorMaterial;
    colorMaterial = nullptr;
    return true;
}

// ---- Collecting -------------------------------------------------------------

bool SpriteManager::LockBuffers() {
    VertexUnit* unit = renderMesh ? renderMesh->GetVertexUnit() : nullptr;
    AttributeStream* indices = renderMesh ? renderMesh->GetIndexStream() : nullptr;
    if (!unit || !indices) {
        return false;
    }
    unit->Lock(0, 0, maxVertices, LOCKFLAG_SAFE);
    indices->Lock(0, maxIndices, LOCKFLAG_SAFE);
    vertexData = static_cast<unsigned char*>(unit->GetLockedData());
    indexData = static_cast<unsigned short*>(indices->GetLockedData());
    // If either buffer gives no data both are unlocked and false returned, so isLocked stays
    // false.
    if (!vertexData || !indexData) {
        unit->Unlock();
        indices->Unlock();
        vertexData = nullptr;
        indexData = nullptr;
        return false;
    }
    // vertexIndex and indexIndex mark where the open batch starts, batchVertexCount and
    // batchIndexCount how much it holds; all restart at the buffer start.
    vertexIndex = 0;
    indexIndex = 0;
    batchVertexCount = 0;
    batchIndexCount = 0;
    return true;
}

void SpriteManager::UnlockBuffers() {
    renderMesh->GetVertexUnit()->Unlock();
    renderMesh->GetIndexStream()->Unlock();
    vertexData = nullptr;
    indexData = nullptr;
}

void SpriteManager::BeginRender() {
    state = STATE_RENDER;
    // Nested begins only count up; only the outermost call locks and clears the batches.
    if (++beginCount != 1) {
        return;
    }
    batchesToRender = 0;
    isLocked = LockBuffers();
    if (isLocked) {
        currentMaterial = nullptr;
    } else {
        // Nothing may be written through the cursors: this frame's 2D layer is skipped.
        Warning("SpriteManager::BeginRender: the sprite buffers cannot be locked; the 2D layer is not drawn");
    }
}

void SpriteManager::Render(Mesh2d* mesh, Material* material) {
    if (beginCount < 1) {
        Error("SpriteManager::Render outside BeginRender and EndRender");
        return;
    }
    // While unlocked, after a failed lock, meshes are dropped silently.
    if (!isLocked || !mesh) {
        return;
    }
    // A mesh larger than the whole buffer could never fit, even after a flush.
    if (mesh->vertexCount > maxVertices || mesh->indexCount > maxIndices) {
        Warning("SpriteManager::Render: a mesh of %d vertices and %d indices does not fit the buffers",
                mesh->vertexCount, mesh->indexCount);
        return;
    }
    // Each material change closes the open batch, so alternating materials give one batch per
    // sprite.
    if (material != currentMaterial) {
        FinishBatch();
        currentMaterial = material;
    }
    // Space used so far is the closed batches, up to vertexIndex, plus the open batch.
    if (vertexIndex + batchVertexCount + mesh->vertexCount > maxVertices ||
        indexIndex + batchIndexCount + mesh->indexCount > maxIndices) {
        // Full: what was collected is drawn now, and the buffers are filled again from their start.
        DrawBatches();
        batchesToRender = 0;
        // LockBuffers rewinds the cursors and currentMaterial stays, so the mesh below starts a
        // fresh batch of the same material.
        isLocked = LockBuffers();
        if (!isLocked) {
            Warning("SpriteManager::Render: the sprite buffers cannot be locked again; the rest of the 2D layer "
                    "is not drawn");
            return;
        }
    }
    // FillBuffers takes the cursors by address, along with the number of vertices already in the
    // open batch.
    mesh->FillBuffers(&vertexData, &indexData, batchVertexCount);
    batchVertexCount += mesh->vertexCount;
    batchIndexCount += mesh->indexCount;
}

void SpriteManager::FinishBatch() {
    if (batchIndexCount > 0 && renderMesh) {
        // E.g. an open batch of 12 vertices and 18 indices starting at vertex 8 gives 6 triangles,
        // and the next batch starts at vertex 20.
        const int triangles = batchIndexCount / 3;
        // The mesh keeps as many batch slots as the busiest frame needed.
        if (batchesToRender < renderMesh->GetBatchCount()) {
            renderMesh->ChangeBatch(batchesToRender, vertexIndex, 0, batchVertexCount, indexIndex, triangles, nullptr,
                                    PRIMITIVETYPE_TRIANGLELIST);
        } else {
            renderMesh->AddBatch(vertexIndex, 0, batchVertexCount, indexIndex, triangles, nullptr,
                                 PRIMITIVETYPE_TRIANGLELIST);
        }
        // The material belongs to its sprite: the mesh only points at it.
        renderMesh->SetBatchMaterial(batchesToRender, currentMaterial);
        ++batchesToRender;
    }
    // Runs even for an empty batch, adding zero.
    vertexIndex += batchVertexCount;
    indexIndex += batchIndexCount;
    batchVertexCount = 0;
    batchIndexCount = 0;
}

void SpriteManager::EndRender() {
    if (beginCount < 1) {
        Error("SpriteManager::EndRender without BeginRender");
        return;
    }
    // Inner EndRender calls only count down; only the outermost draws.
    if (--beginCount >= 1) {
        return;
    }
    // If locking failed nothing was collected and nothing is drawn.
    if (isLocked) {
        DrawBatches();
        isLocked = false;
    }
    state = STATE_IDLE;
}

void SpriteManager::DrawBatches() {
    // The buffers are unlocked before drawing, and the open batch is closed so it is drawn too.
    UnlockBuffers();
    FinishBatch();
    if (batchesToRender < 1) {
        return;
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    PushMatrices();
    // The current values of the states about to change are saved and restored after the draw.
    backupRenderStates.Clear();
    graphics->SaveStates(globalRenderStates, backupRenderStates);
    graphics->ApplyStates(globalRenderStates, false);
    // All batches go in one call, each with its own material.
    renderMesh->Render(static_cast<uint32_t>(batchesToRender));
    graphics->ApplyStates(backupRenderStates, false);
    PopMatrices();
}

void SpriteManager::Clear() {
    // Drops collected batches and rewinds the cursors; the lock and beginCount are left as they
    // are.
    batchesToRender = 0;
    vertexIndex = 0;
    indexIndex = 0;
    batchVertexCount = 0;
    batchIndexCount = 0;
}

// ---- Boxes and lines ---------------------------------------------------------

void SpriteManager::RenderBox(const FRect& rectangle, const Color& color) {
    if (!tempQuad) {
        return;
    }
    const float right = rectangle.x + rectangle.width;
    const float bottom = rectangle.y + rectangle.height;
    // Corners in quad order, top left, top right, bottom right, bottom left, at depth 0.
    tempQuad->vertices[0].position = Vector3(rectangle.x, rectangle.y, 0.0f);
    tempQuad->vertices[1].position = Vector3(right, rectangle.y, 0.0f);
    tempQuad->vertices[2].position = Vector3(right, bottom, 0.0f);
    tempQuad->vertices[3].position = Vector3(rectangle.x, bottom, 0.0f);
    for (int i = 0; i < 4; ++i) {
        tempQuad->SetColor(i, color);
    }
    // Goes through Render like any sprite, so a box needs an open BeginRender.
    Render(tempQuad, colorMaterial);
}

void SpriteManager::RenderLine(const Vector2& a, const Vector2& b, const Color& color, float width) {
    if (!tempQuad) {
        return;
    }
    Vector2 d = b - a;
    const float length = d.GetLength();
    // A line without length has no direction: its band has no width either.
    d = length > 0.0f ? d * (width * 0.5f / length) : Vector2(0.0f, 0.0f);
    const Vector2 corners[4] = {a + Vector2(-d.y, d.x), a + Vector2(d.y, -d.x), b + Vector2(d.y, -d.x),
                                b + Vector2(-d.y, d.x)};
    for (int i = 0; i < 4; ++i) {
        tempQuad->vertices[i].position = Vector3(corners[i].x, corners[i].y, 0.0f);
        tempQuad->SetColor(i, color);
    }
    Render(tempQuad, colorMaterial);
}

// ---- The virtual screen ------------------------------------------------------

float SpriteManager::TargetWidth() const {
    const RenderTarget* target = GraphicsManager::Instance()->GetRenderTarget();
    // Without a render target the size is 0.
    return target ? static_cast<float>(target->GetWidth()) : 0.0f;
}

float SpriteManager::TargetHeight() const {
    const RenderTarget* target = GraphicsManager::Instance()->GetRenderTarget();
    return target ? static_cast<float>(target->GetHeight()) : 0.0f;
}

void SpriteManager::PushMatrices() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    const float width = TargetWidth();
    const float height = TargetHeight();
    const float virtualWidth = static_cast<float>(virtualScreenWidth);
    const float virtualHeight = static_cast<float>(virtualScreenHeight);
    // On a 16:9 display 0 to 800 covers the middle three quarters of the frame.
    const float stretch = CommonSettings::GetAspectRatioStretchFactor();
    // Every stack is pushed so PopMatrices can restore all of them after the draw.
    for (int stack = MATRIXSTACK_WORLD; stack < MATRIXSTACK_COUNT; ++stack) {
        graphics->PushMatrix(static_cast<MatrixStack>(stack));
    }
    graphics->SetMatrix(Matrix4::IDENTITY, MATRIXSTACK_WORLD);
    // Virtual x 0 goes to -width/(2*stretch) and the virtual width to width/(2*stretch); y flips
    // so virtual 0, the top, is height/2. E.g. 1280 by 720, virtual 800 by 600, stretch 1: x 0 to
    // -640, x 800 to 640, y 600 to -360.
    Matrix4 view = Matrix4::CreateScale(width / (stretch * virtualWidth), -height / virtualHeight, 1.0f);
    view.SetTranslation(-width / (2.0f * stretch), height / 2.0f, 0.0f);
    graphics->SetMatrix(view, MATRIXSTACK_VIEW);
    graphics->SetMatrix(Matrix4::CreateOrthogonal(width, height, 0.0f, 100.0f), MATRIXSTACK_PROJECTION);
}

void SpriteManager::PopMatrices() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    for (int stack = MATRIXSTACK_WORLD; stack < MATRIXSTACK_COUNT; ++stack) {
        graphics->PopMatrix(static_cast<MatrixStack>(stack));
    }
}

void SpriteManager::TransformPointerToVirtualScreenCoordinates(Vector2& point) const {
    const float virtualWidth = static_cast<float>(virtualScreenWidth);
    // E.g. a target 1280 wide and virtual width 800: pointer x 640 becomes 400.
    point.x = point.x / TargetWidth() * virtualWidth;
    if (CommonSettings::GetAspectRatio() == EAspectRatio16x9) {
        const float stretch = CommonSettings::GetAspectRatioStretchFactor();
        // Undoes the stretch about the centre: with stretch s, x 400 of 800 stays 400 (400s -
        // (800s - 800)/2), and other points move s times farther from it.
        point.x = point.x * stretch - (virtualWidth * stretch - virtualWidth) / 2.0f;
    }
    point.y = point.y / TargetHeight() * static_cast<float>(virtualScreenHeight);
}

void SpriteManager::TransformWorldToScreenCoordinates(const Vector3& world, Vector2& out) const {
    const Vector3 projected = GraphicsManager::Instance()->Transform(world, MATRIXSTACK_VIEW);
    const float width = TargetWidth();
    const float height = TargetHeight();
    // A projected x of -1 to 1 becomes 0 to the target width, a y of 1 to -1 becomes 0 to the
    // height, top down.
    out = Vector2(width / 2.0f + projected.x * width / 2.0f, height / 2.0f - projected.y * height / 2.0f);
}

float SpriteManager::TransformToScreenX(float x) const {
    const float width = TargetWidth();
    // Virtual 0 to the virtual width becomes -width/2 to width/2, without the stretch PushMatrices
    // applies.
    return x * (width / static_cast<float>(virtualScreenWidth)) - width / 2.0f;
}

float SpriteManager::TransformToScreenY(float y) const {
    const float height = TargetHeight();
    // y flips: virtual 0 gives height/2.
    return height / 2.0f - y * (height / static_cast<float>(virtualScreenHeight));
}

void SpriteManager::SetVirtualScreenSize(int width, int height) {
    // Read by the next PushMatrices and the transform functions; nothing is rebuilt here.
    virtualScreenWidth = width;
    virtualScreenHeight = height;
}
