/*
 * Builds and searches an octree over added objects. AddObject only records entries; Build splits
 * the union of their boxes into octants, and the searches walk the resulting nodes. Each leaf owns
 * the vector that lists its entries, while the entries themselves are owned by the object list.
 * Build calls Destroy first, so after objects move or change, the caller's next step is a rebuild.
 */
#include "Library/Graphics/3d/Octree.h"

#include "Library/Math/Frustum.h"

Octree::~Octree() {
    Destroy();
    RemoveAllObjects();
}

// The entry keeps references, so the object and its box must outlive it; the nodes see the entry
// only after the next Build.
void Octree::AddObject(Object& object, const AABB& aabb) { objects.push_back(new Entry{object, aabb}); }

// Leaves built earlier still hold the deleted entry's pointer, so Build or Destroy must follow
// before a search reads leaf entries.
void Octree::RemoveObject(const Object& object) {
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        if (&(*it)->object == &object) {
            delete *it;
            objects.erase(it);
            return;
        }
    }
}

void Octree::RemoveAllObjects() {
    for (Entry* entry : objects) {
        delete entry;
    }
    objects.clear();
}

// The old nodes are freed first; with no objects the bounds stay as AABB's default.
void Octree::Build(int maxDepth) {
    Destroy();
    AABB bounds;
    for (const Entry* entry : objects) {
        bounds.AddAABB(entry->aabb);
    }
    BuildNode(rootNode, objects, bounds, maxDepth);
}

// An object that touches the octant at all, even at a face, goes into it, so one object can reach
// several children.
void Octree::BuildNode(Node& node, const std::vector<Entry*>& entries, const AABB& bounds, int depth) {
    std::vector<Entry*>* touching = new std::vector<Entry*>();
    for (Entry* entry : entries) {
        if (entry->aabb.Intersects(bounds)) {
            touching->push_back(entry);
        }
    }
    node.aabb = bounds;
    // A node becomes a branch with at least two touching objects and depth left. One object, or
    // depth 0, makes a leaf that keeps the touching list; no object makes an empty node.
    if (touching->size() >= 2 && depth > 0) {
        node.type = NODETYPE_BRANCH;
        node.subNodes = new Node[static_cast<size_t>(subNodeCount)];
        const Vector3 half = bounds.GetDimension() * 0.5f;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                for (int k = 0; k < 2; ++k) {
                    AABB child;
                    // Octant (i, j, k) takes the x, y and z halves picked by each digit: for
                    // bounds 0 to 8 on every axis, i = 1, j = 0, k = 1 gives x 4..8, y 0..4, z
                    // 4..8 at index 5.
                    child.minVertex = bounds.minVertex + Vector3(i * half.x, j * half.y, k * half.z);
                    child.maxVertex = bounds.minVertex + Vector3((i + 1) * half.x, (j + 1) * half.y, (k + 1) * half.z);
                    BuildNode(node.subNodes[4 * i + 2 * j + k], *touching, child, depth - 1);
                }
            }
        }
        // Each child has copied what it needs, so the branch drops its list.
        delete touching;
    } else if (touching->empty()) {
        node.type = NODETYPE_EMPTY;
        node.subNodes = nullptr;
        delete touching;
    } else {
        node.type = NODETYPE_LEAF;
        // The leaf owns this list, and DestroyNode deletes it.
        node.entries = touching;
    }
}

void Octree::Destroy() {
    DestroyNode(rootNode);
    // The root becomes a copy of emptyNode: type empty, with no pointer.
    rootNode = emptyNode;
}

void Octree::DestroyNode(Node& node) {
    if (node.type == NODETYPE_BRANCH) {
        for (int i = 0; i < subNodeCount; ++i) {
            DestroyNode(node.subNodes[i]);
        }
        delete[] node.subNodes;
    } else if (node.type == NODETYPE_LEAF) {
        delete node.entries;
    }
    node.type = NODETYPE_EMPTY;
    node.subNodes = nullptr;
}

void Octree::FindInFrustum(const Frustum& frustum, const NodeDelegate& delegate) const {
    FindInFrustum(rootNode, frustum, delegate, false);
}

void Octree::FindInFrustum(const Node& node, const Frustum& frustum, const NodeDelegate& delegate,
                           bool parentInside) const {
    if (node.type == NODETYPE_EMPTY) {
        return;
    }
    // Once a node lies wholly inside, its whole subtree is reported as inside without further
    // frustum tests.
    const IntersectionType result = parentInside ? INTERSECT_INSIDE : frustum.Intersects(node.aabb);
    if (result == INTERSECT_OUTSIDE) {
        return;
    }
    const bool inside = result == INTERSECT_INSIDE;
    if (node.type == NODETYPE_BRANCH) {
        for (int i = 0; i < subNodeCount; ++i) {
            FindInFrustum(node.subNodes[i], frustum, delegate, inside);
        }
    } else if (node.entries) {
        delegate(node, inside);
    }
}

const Octree::Node& Octree::FindPoint(const Vector3& point) const { return FindPoint(rootNode, point); }

const Octree::Node& Octree::FindPoint(const Node& node, const Vector3& point) const {
    // A point outside this node's box reaches nothing below it.
    if (!node.aabb.IsInside(point)) {
        return emptyNode;
    }
    if (node.type != NODETYPE_BRANCH) {
        return node;
    }
    // Children are tried in index order and the first non-empty result wins, so a point on a
    // shared face goes to the lower index, and a point in an empty octant yields emptyNode.
    for (int i = 0; i < subNodeCount; ++i) {
        const Node& found = FindPoint(node.subNodes[i], point);
        if (found.type != NODETYPE_EMPTY) {
            return found;
        }
    }
    return emptyNode;
}
