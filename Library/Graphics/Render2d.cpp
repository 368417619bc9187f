/*
 * Draws single textured quads in render-target pixels. Begin pushes pixel-space matrices, makes
 * the buffers on first use, and swaps in this class's states while saving the ones it replaces;
 * End undoes both. Draw writes each quad into the next ring slot and draws it with one shared
 * six-index stream.
 */
#include "Library/Graphics/Render2d.h"

#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Rect.h"

namespace {

typedef RenderState RS;

// Two triangles over the corners in Draw's order (top-left, top-right, bottom-right, bottom-left),
// split along the top-right to bottom-left diagonal.
const unsigned short QUAD_INDICES[6] = {0, 1, 3, 1, 2, 3};

}  // namespace

Render2d::Render2d() {
    // The three attributes must match the order and sizes of Mesh2d::Vertex, because Draw writes
    // the locked vertices through that type.
    vertexDescriptor.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    vertexDescriptor.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    vertexDescriptor.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);

    // Blending stays as the caller has it.
    renderStates.Set(RS::CULLING, static_cast<int>(RS::CULLING_NONE), -1);
    renderStates.Set(RS::LIGHTING, 0, -1);
    renderStates.Set(RS::ZBUFFERING, 0, -1);
    renderStates.Set(RS::ZWRITE, 0, -1);
    renderStates.Set(RS::ALPHA_TEST, 0, -1);
    // Stage 0 multiplies the vertex colour by the texture, for both colour and alpha; stage 1 is
    // disabled so nothing bound there mixes in.
    renderStates.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_MODULATE), 0);
    renderStates.Set(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0);
    renderStates.Set(RS::COMBINER_COLORARG2, static_cast<int>(RS::COMBINERARG_TEXTURE), 0);
    renderStates.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_MODULATE), 0);
    renderStates.Set(RS::COMBINER_ALPHAARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0);
    renderStates.Set(RS::COMBINER_ALPHAARG2, static_cast<int>(RS::COMBINERARG_TEXTURE), 0);
    renderStates.Set(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_DISABLE), 1);
    renderStates.Set(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_DISABLE), 1);
    renderStates.Set(RS::SAMPLER_MINFILTER, static_cast<int>(RS::FILTER_LINEAR), 0);
    renderStates.Set(RS::SAMPLER_MAGFILTER, static_cast<int>(RS::FILTER_LINEAR), 0);
    renderStates.Set(RS::SAMPLER_MIPFILTER, static_cast<int>(RS::FILTER_POINT), 0);
    renderStates.Set(RS::SAMPLER_ADDRESSU, static_cast<int>(RS::ADDRESS_CLAMP), 0);
    renderStates.Set(RS::SAMPLER_ADDRESSV, static_cast<int>(RS::ADDRESS_CLAMP), 0);
    renderStates.Set(RS::FOG, 0, -1);
}

Render2d::~Render2d() { Exit(); }

bool Render2d::CreateBuffers() {
    // Each buffer is made only when it is missing, so one that failed is tried again on the next
    // Begin while the other is kept.
    if (vertexUnit && indexStream) {
        return true;
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    if (!vertexUnit) {
        // 64 quads times 4 vertices makes 256 vertices, one group of four for each ring slot.
        vertexUnit = graphics->CreateVertexUnit(vertexDescriptor, quadCount * 4);
    }
    if (!indexStream) {
        indexStream = graphics->CreateIndexStream(ATTRIBUTETYPE_U16, 6);
        if (indexStream) {
            indexStream->Lock(0, -1, LOCKFLAG_SAFE);
            if (unsigned short* indices = static_cast<unsigned short*>(indexStream->GetLockedData())) {
                for (int i = 0; i < 6; ++i) {
                    indices[i] = QUAD_INDICES[i];
                }
            }
            indexStream->Unlock();
        }
    }
    return vertexUnit && indexStream;
}

void Render2d::Exit() {
    // An open Begin is ended first, so the matrix stacks are popped and the saved states restored
    // before the buffers go.
    if (inBegin) {
        End();
    }
    delete vertexUnit;
    vertexUnit = nullptr;
    if (indexStream) {
        indexStream->Release();
        indexStream = nullptr;
    }
    // A later Begin rebuilds the buffers, and the ring starts again at slot 0.
    currentQuad = 0;
}

void Render2d::PushPixelSpace() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    const RenderTarget* target = graphics->GetRenderTarget();
    const float width = target ? static_cast<float>(target->GetWidth()) : 0.0f;
    const float height = target ? static_cast<float>(target->GetHeight()) : 0.0f;
    // Every stack from the world stack up is pushed, so each call needs exactly one PopPixelSpace
    // to keep the stacks balanced.
    for (int stack = MATRIXSTACK_WORLD; stack < MATRIXSTACK_COUNT; ++stack) {
        graphics->PushMatrix(static_cast<MatrixStack>(stack));
    }
    graphics->SetMatrix(Matrix4::IDENTITY, MATRIXSTACK_WORLD);
    // Flipping y and moving the origin puts pixel (0, 0) at the top left. With an 800 by 600
    // target, pixel (0, 0) becomes (-400, 300) and pixel (800, 600) becomes (400, -300), the
    // corners of the 800 by 600 orthographic box.
    Matrix4 view = Matrix4::CreateScale(1.0f, -1.0f, 1.0f);
    view.SetTranslation(-width / 2.0f, height / 2.0f, 0.0f);
    graphics->SetMatrix(view, MATRIXSTACK_VIEW);
    graphics->SetMatrix(Matrix4::CreateOrthogonal(width, height, 0.0f, 100.0f), MATRIXSTACK_PROJECTION);
}

void Render2d::PopPixelSpace() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    for (int stack = MATRIXSTACK_WORLD; stack < MATRIXSTACK_COUNT; ++stack) {
        graphics->PopMatrix(static_cast<MatrixStack>(stack));
    }
}

void Render2d::Begin() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    PushPixelSpace();

    // Without buffers the matrices and states are still swapped, so End restores them either way;
    // Draw then skips the quad.
    if (CreateBuffers()) {
        graphics->SetVertexUnit(vertexUnit, false);
        graphics->SetIndexStream(indexStream, false);
    }
    // The backup is cleared so it holds only what this Begin saves, which End applies back.
    backupStates.Clear();
    graphics->SaveStates(renderStates, backupStates);
    graphics->ApplyStates(renderStates, false);
    inBegin = true;
}

void Render2d::End() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    PopPixelSpace();
    graphics->ApplyStates(backupStates, false);
    backupStates.Clear();
    inBegin = false;
}

void Render2d::RenderQuad(const IRect& rect, Texture* texture, Color color, Vector2* uvs, float z) {
    const Color colors[4] = {color, color, color, color};
    Draw(rect, texture, colors, uvs, z);
}

void Render2d::RenderQuad(const IRect& rect, Texture* texture, Color* colors, Vector2* uvs, float z) {
    if (!colors) {
        RenderQuad(rect, texture, Color::WHITE, uvs, z);
        return;
    }
    Draw(rect, texture, colors, uvs, z);
}

void Render2d::Draw(const IRect& rect, Texture* texture, const Color* colors, const Vector2* uvs, float z) {
    // Outside Begin and End, each quad pays for a whole Begin and End of its own.
    const bool bracket = !inBegin;
    if (bracket) {
        Begin();
    }
    if (vertexUnit && indexStream) {
        const float left = static_cast<float>(rect.x);
        const float top = static_cast<float>(rect.y);
        const float right = static_cast<float>(rect.x + rect.width);
        const float bottom = static_cast<float>(rect.y + rect.height);
        const Vector3 corners[4] = {Vector3(left, top, z), Vector3(right, top, z), Vector3(right, bottom, z),
                                    Vector3(left, bottom, z)};
        const Vector2 wholeTexture[4] = {Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(1.0f, 1.0f),
                                         Vector2(0.0f, 1.0f)};
        // The slot's first vertex; for example, slot 5 starts at vertex 20.
        const int first = currentQuad * 4;
        // Only this slot's four vertices are locked, without waiting on earlier quads still
        // drawing from other slots.
        vertexUnit->Lock(0, first, 4, LOCKFLAG_NOOVERWRITE);
        if (Mesh2d::Vertex* vertices = static_cast<Mesh2d::Vertex*>(vertexUnit->GetLockedData())) {
            for (int i = 0; i < 4; ++i) {
                vertices[i].position = corners[i];
                vertices[i].color = Mesh2d::PackColor(colors[i]);
                // Without uvs the whole texture is mapped, with (0, 0) at the top-left corner.
                vertices[i].uvs = uvs ? uvs[i] : wholeTexture[i];
            }
        }
        vertexUnit->Unlock();
        GraphicsManager* graphics = GraphicsManager::Instance();
        graphics->SetActiveTexture(0, texture, false);
        graphics->RenderIndexedPrimitives(vertexDescriptor, indexStream, first, 0, 4, 0, 2,
                                          PRIMITIVETYPE_TRIANGLELIST);
        // The ring wraps: after slot 63 comes slot 0, whose vertices the 65th quad overwrites.
        currentQuad = (currentQuad + 1) % quadCount;
    }
    if (bracket) {
        End();
    }
}
