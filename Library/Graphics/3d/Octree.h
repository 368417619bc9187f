#pragma once
// A spatial index that splits in three dimensions: a node with at least two
// objects and depth left becomes a branch of eight octants, and every leaf
// lists each object whose box touches it, so an object may stand in several
// leaves. Searches return leaves; a search that finds nothing returns the
// tree's one empty node.

#include <vector>

#include "Library/Base/Delegate.h"
#include "Library/Math/AABB.h"

class Frustum;
class Object;

class Octree {
public:
    enum NodeType {
        NODETYPE_BRANCH = 0,
        NODETYPE_LEAF = 1,
        NODETYPE_EMPTY = 2,
    };

    // One added object; the tree owns the entry, not the object or its box.
    struct Entry {
        Object& object;
        const AABB& aabb;
    };

    struct Node {
        NodeType type = NODETYPE_EMPTY;
        union {
            Node* subNodes;                // a branch: subNodeCount children
            std::vector<Entry*>* entries;  // a leaf: the touching objects (entries not owned)
        };
        AABB aabb;

        Node() : subNodes(nullptr) {}
    };

    // A leaf and whether it lies wholly inside the frustum.
    typedef Delegate<void, const Node&, bool, NullType> NodeDelegate;

    Octree() = default;
    ~Octree();
    Octree(const Octree&) = delete;
    Octree& operator=(const Octree&) = delete;

    void AddObject(Object& object, const AABB& aabb);
    // Erases and deletes the first entry of the object.
    void RemoveObject(const Object& object);
    void RemoveAllObjects();

    // Rebuilds the nodes over the union of the objects' boxes.
    void Build(int maxDepth);
    // Deletes the nodes; the root becomes the empty node again.
    void Destroy();

    // Every leaf with entries that is not outside the frustum.
    void FindInFrustum(const Frustum& frustum, const NodeDelegate& delegate) const;
    // The leaf (or empty node) that holds the point; on a face shared by two
    // octants the one of the lower index (4i + 2j + k). emptyNode when none.
    const Node& FindPoint(const Vector3& point) const;

    const Node& GetRootNode() const { return rootNode; }
    const Node& GetEmptyNode() const { return emptyNode; }
    int GetSubNodeCount() const { return subNodeCount; }
    int GetObjectCount() const { return static_cast<int>(objects.size()); }

private:
    void BuildNode(Node& node, const std::vector<Entry*>& entries, const AABB& bounds, int depth);
    void DestroyNode(Node& node);
    void FindInFrustum(const Node& node, const Frustum& frustum, const NodeDelegate& delegate,
                       bool parentInside) const;
    const Node& FindPoint(const Node& node, const Vector3& point) const;

    std::vector<Entry*> objects;  // owned
    Node rootNode;
    int subNodeCount = 8;
    Node emptyNode;
};
