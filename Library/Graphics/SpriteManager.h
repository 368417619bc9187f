#pragma once
// The virtual 2D screen of 800 x 600 units (origin top left, y down) and the
// collection of everything drawn on it in a frame. Between the outermost
// BeginRender and EndRender every sprite, glyph, box and line is copied into
// one vertex buffer of 10,000 vertices and one index buffer of 15,000
// indices; consecutive quads with the same material form one batch, and the
// batches are drawn in submission order at the outermost EndRender.
//
// A frame that would overflow the buffers is drawn in several passes: when
// a quad does not fit, what was collected is drawn first and the buffers are
// filled again from their start.

#include "Library/Base/Singleton.h"
#include "Library/Graphics/RenderState.h"

class Color;
class FRect;
class Material;
class Mesh;
class Mesh2d;
class Vector2;
class Vector3;
class VertexDescriptor;

class SpriteManager : public Singleton<SpriteManager> {
public:
    enum State {
        STATE_INVALID = 0,  // constructed or exited
        STATE_IDLE = 1,     // initialised, not collecting
        STATE_RENDER = 2,   // collecting
    };

    ~SpriteManager() override;

    // The buffers, the batch mesh over them, the render states, the box
    // material and the box quad. Always true.
    bool Init();
    bool Exit();
    // Nested pairs only add to the outermost one.
    void BeginRender();
    // The outermost draws the frame.
    void EndRender();
    // Appends the mesh to the frame; between BeginRender and EndRender only.
    void Render(Mesh2d* mesh, Material* material);
    // A rectangle of one colour.
    void RenderBox(const FRect& rectangle, const Color& color);
    // A band of the width from a to b.
    void RenderLine(const Vector2& a, const Vector2& b, const Color& color, float width);

    // Render-target pixels into the virtual screen, in place (the inverse of
    // the frame's view mapping: what is placed there lies under the pointer).
    void TransformPointerToVirtualScreenCoordinates(Vector2& point) const;
    // A world position into render-target pixels (y down) through the current view and projection.
    void TransformWorldToScreenCoordinates(const Vector3& world, Vector2& out) const;
    // Virtual x and y into a centred pixel frame with y up.
    float TransformToScreenX(float x) const;
    float TransformToScreenY(float y) const;
    void SetVirtualScreenSize(int width, int height);
    // Forgets the collected batches and counts.
    void Clear();

    int GetVirtualScreenWidth() const { return virtualScreenWidth; }
    int GetVirtualScreenHeight() const { return virtualScreenHeight; }
    State GetState() const { return state; }
    int GetBeginCount() const { return beginCount; }
    int GetBatchesToRender() const { return batchesToRender; }
    Mesh* GetRenderMesh() const { return renderMesh; }
    const RenderStates& GetGlobalRenderStates() const { return globalRenderStates; }
    int GetMaxVertices() const { return maxVertices; }
    int GetMaxIndices() const { return maxIndices; }

private:
    // Both buffers locked whole; false (nothing locked) when either fails.
    bool LockBuffers();
    void UnlockBuffers();
    // Describes the batch collected so far in the next batch slot of the mesh.
    void FinishBatch();
    // Unlocks, finishes the batch and draws every batch collected.
    void DrawBatches();
    void PushMatrices();
    void PopMatrices();
    float TargetWidth() const;
    float TargetHeight() const;

    State state = STATE_INVALID;
    Mesh* renderMesh = nullptr;                   // owned
    VertexDescriptor* vertexDescriptor = nullptr;  // owned
    RenderStates globalRenderStates;
    RenderStates backupRenderStates;
    Material* colorMaterial = nullptr;  // owned
    int beginCount = 0;
    int vertexIndex = 0;
    int indexIndex = 0;
    unsigned char* vertexData = nullptr;
    unsigned short* indexData = nullptr;
    int batchVertexCount = 0;
    int batchIndexCount = 0;
    Material* currentMaterial = nullptr;
    int maxVertices = 10000;
    int maxIndices = 15000;
    int batchesToRender = 0;
    int virtualScreenWidth = 800;
    int virtualScreenHeight = 600;
    Mesh2d* tempQuad = nullptr;  // owned
    bool isLocked = false;       // the cursors point into locked buffers
};
