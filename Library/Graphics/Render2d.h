#pragma once
// Single textured quads drawn at once, in render-target pixels (origin top
// left, y down), through a ring of 64 quads in one vertex buffer: each quad
// takes the next slot, written without waiting for the processor, so the
// quads of one frame never overwrite each other until the ring comes round.
// The graphics manager's ColorRegion and the console error screen use it.

#include "Library/Base/Singleton.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "Library/Util/Color.h"

class AttributeStream;
class IRect;
class Texture;
class Vector2;
class VertexUnit;

class Render2d : public Singleton<Render2d> {
public:
    static constexpr int QUAD_COUNT = 64;

    // The vertex format and the render states; the buffers come with the first Begin.
    Render2d();
    ~Render2d() override;

    // Pushes the three matrix stacks (pixels of the render target, y down),
    // binds the buffers, saves and applies the states.
    void Begin();
    // Pops the stacks and restores the saved states.
    void End();
    // One quad over the rectangle at depth z in one colour, or in four
    // (top-left, top-right, bottom-right, bottom-left); texture coordinates in
    // the same order, or the whole texture when null. A call outside Begin and
    // End brackets itself.
    void RenderQuad(const IRect& rect, Texture* texture, Color color, Vector2* uvs, float z);
    void RenderQuad(const IRect& rect, Texture* texture, Color* colors, Vector2* uvs, float z);
    // Deletes the vertex unit and releases the index stream.
    void Exit();

    // Drawing in the pixels of the render target (origin at the top left, y
    // down): pushes the three matrix stacks and sets them; PopPixelSpace
    // restores them. Also for code that drives the processor itself.
    static void PushPixelSpace();
    static void PopPixelSpace();

    bool IsInBegin() const { return inBegin; }
    // The ring slot of the next quad.
    int GetCurrentQuad() const { return currentQuad; }
    VertexUnit* GetVertexUnit() const { return vertexUnit; }
    const RenderStates& GetRenderStates() const { return renderStates; }

private:
    // False when the graphics manager cannot make them.
    bool CreateBuffers();
    void Draw(const IRect& rect, Texture* texture, const Color* colors, const Vector2* uvs, float z);

    VertexDescriptor vertexDescriptor;
    VertexUnit* vertexUnit = nullptr;       // owned
    AttributeStream* indexStream = nullptr;  // one reference held
    RenderStates renderStates;
    RenderStates backupStates;
    bool inBegin = false;
    int currentQuad = 0;
    int quadCount = QUAD_COUNT;
};
