#pragma once
// Reading back what the sprite manager drew: the vertex-buffer indices of a
// recorded draw and the vertices of the manager's batch buffer.

#include <vector>

#include "Console/Host/GXHost.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/VertexUnit.h"

// The vertex-buffer indices a recorded draw read (every attribute carries the same).
inline std::vector<u32> DrawIndices(const HostGXDraw& draw) {
    std::vector<u32> indices;
    for (const std::vector<u32>& vertex : HostGXDecodeDraw(draw)) {
        indices.push_back(vertex.front());
    }
    return indices;
}

// A vertex of the sprite manager's batch buffer.
inline Mesh2d::Vertex SpriteBufferVertex(int index) {
    VertexUnit* unit = SpriteManager::Instance()->GetRenderMesh()->GetVertexUnit();
    unit->Lock(0, 0, -1, LOCKFLAG_READONLY);
    const Mesh2d::Vertex vertex = static_cast<const Mesh2d::Vertex*>(unit->GetLockedData())[index];
    unit->Unlock();
    return vertex;
}
