#pragma once
// A tree over the ground plane for culling: each node holds the objects that
// fit wholly inside it and no child, and is cut in half along x and z (each
// child spans the node's full height). Walks go through a tester that prunes
// whole subtrees; a node wholly inside the query passes that on, so nothing
// below it is tested again.
//
// The tree keeps pointers to the objects and to their own bounding volumes,
// owning none of them: callers keep the volumes alive and rebuild the tree
// after they move.

#include <vector>

#include "Library/Base/Delegate.h"
#include "Library/Math/AABB.h"
#include "Library/Math/IntersectionType.h"
#include "Library/Math/Sphere.h"

class Frustum;
class Object;
class Ray;

class Quadtree {
public:
    struct Entry {
        Object* object;
        const AABB* aabb;
        const Sphere* boundingSphere;
    };

    struct Node {
        std::vector<Node*>* subNodes = nullptr;  // null when the node has no child
        std::vector<Entry>* entries = nullptr;   // null when no object stays here
        AABB aabb;
        Sphere boundingSphere;
    };

    class IIntersectionTester {
    public:
        virtual ~IIntersectionTester() = default;
        virtual IntersectionType TestIntersection(const AABB& aabb, const Sphere& sphere) const = 0;
    };

    // Meets or misses; never reports a node wholly inside.
    class SphereTester : public IIntersectionTester {
    public:
        explicit SphereTester(const Sphere& sphere) : sphere(sphere) {}
        IntersectionType TestIntersection(const AABB& aabb, const Sphere& boundingSphere) const override;
        const Sphere& sphere;
    };

    // The cheap sphere test first; the box decides only when the sphere straddles a plane.
    class FrustumTester : public IIntersectionTester {
    public:
        explicit FrustumTester(const Frustum& frustum) : frustum(frustum) {}
        IntersectionType TestIntersection(const AABB& aabb, const Sphere& boundingSphere) const override;
        const Frustum& frustum;
    };

    // Meets or misses the segment; never reports a node wholly inside.
    class RayTester : public IIntersectionTester {
    public:
        explicit RayTester(const Ray& ray) : ray(ray) {}
        IntersectionType TestIntersection(const AABB& aabb, const Sphere& boundingSphere) const override;
        const Ray& ray;
    };

    // Called with the tester, a reached node that holds entries and whether it lies wholly inside.
    typedef Delegate<void, const IIntersectionTester&, const Node*, bool> NodeDelegate;

    Quadtree() = default;
    ~Quadtree();
    Quadtree(const Quadtree&) = delete;
    Quadtree& operator=(const Quadtree&) = delete;

    // Appends an entry; the tree is not rebuilt.
    void AddObject(Object* object, const AABB* aabb, const Sphere* boundingSphere);
    // Erases the first entry of the object; the nodes are left for the caller to destroy or rebuild.
    void RemoveObject(const Object* object);
    // Empties the list and keeps its storage.
    void RemoveAllObjects() { objects.clear(); }

    // Rebuilds the nodes over the union of the objects' boxes. A node is split
    // while it holds at least minObjects and depth remains; an object that
    // straddles a split line stays in the parent.
    void Build(int maxDepth, int minObjects);
    // Deletes every node; the object list stays.
    void Destroy();

    // Parents are reported before their children.
    void FindIntersectingNodes(const IIntersectionTester& tester, const NodeDelegate& delegate);

    const Node* GetRootNode() const { return rootNode; }
    int GetObjectCount() const { return static_cast<int>(objects.size()); }
    const Entry& GetObject(int index) const { return objects[static_cast<size_t>(index)]; }
    // Tests made by the last walk, nodes made by the last build.
    int GetNodesTested() const { return nodesTested; }
    int GetNodeCount() const { return nodeCount; }

private:
    // Takes from `entries` those wholly inside `bounds`; null when none fits.
    Node* BuildNode(std::vector<Entry>& entries, const AABB& bounds, int depth, int minObjects);
    static void DestroyNode(Node* node);
    void Walk(const Node* node, const IIntersectionTester& tester, const NodeDelegate& delegate, bool parentInside);

    std::vector<Entry> objects;
    Node* rootNode = nullptr;
    int nodesTested = 0;
    int nodeCount = 0;
};
