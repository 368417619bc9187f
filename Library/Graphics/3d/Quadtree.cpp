/*
 * Builds and walks a quadtree over the x-z plane. AddObject and RemoveObject change only the flat
 * object list. Build copies that list and hands each object to the deepest node it fits inside
 * wholly, leaving objects that straddle a split in the parent. FindIntersectingNodes walks from
 * the root with a tester, skipping the subtrees the tester puts outside and testing nothing below
 * a node it puts wholly inside. Nodes store entries by value, so they keep pointing at objects
 * removed since the last Build.
 */
#include "Library/Graphics/3d/Quadtree.h"

#include <algorithm>

#include "Library/Math/Frustum.h"
#include "Library/Math/Ray.h"
#include "Library/Platform/Platform.h"

// Tests the query sphere against the node's box only.
IntersectionType Quadtree::SphereTester::TestIntersection(const AABB& aabb, const Sphere&) const {
    return sphere.Intersects(aabb) ? INTERSECT_INTERSECTS : INTERSECT_OUTSIDE;
}

// A node sphere that is wholly inside or wholly outside the frustum settles the answer; only a
// straddling sphere costs the box test.
IntersectionType Quadtree::FrustumTester::TestIntersection(const AABB& aabb, const Sphere& boundingSphere) const {
    const IntersectionType result = frustum.Intersects(boundingSphere);
    return result == INTERSECT_INTERSECTS ? frustum.Intersects(aabb) : result;
}

IntersectionType Quadtree::RayTester::TestIntersection(const AABB& aabb, const Sphere&) const {
    return aabb.Intersects(ray) ? INTERSECT_INTERSECTS : INTERSECT_OUTSIDE;
}

// Only the nodes are freed; the objects and their volumes belong to the callers.
Quadtree::~Quadtree() {
    Destroy();
    objects.clear();
}

void Quadtree::AddObject(Object* object, const AABB* aabb, const Sphere* boundingSphere) {
    BeginAllocGroup(ALLOCGROUP_QUADTREE);
    objects.push_back(Entry{object, aabb, boundingSphere});
    EndAllocGroup();
}

// Nodes keep their own copies of entries, so the object can still be reached through a walk until
// the next Build or Destroy.
void Quadtree::RemoveObject(const Object* object) {
    const auto found =
        std::find_if(objects.begin(), objects.end(), [object](const Entry& entry) { return entry.object == object; });
    if (found != objects.end()) {
        objects.erase(found);
    }
}

void Quadtree::Build(int maxDepth, int minObjects) {
    Destroy();
    AABB bounds;
    for (const Entry& entry : objects) {
        bounds.AddAABB(*entry.aabb);
    }
    nodeCount = 0;
    // BuildNode removes the entries it places from the vector it is given, so it works on a copy
    // and the object list stays whole; every object fits inside the union box, so the root takes
    // them all.
    std::vector<Entry> remaining = objects;
    BeginAllocGroup(ALLOCGROUP_QUADTREE);
    rootNode = BuildNode(remaining, bounds, maxDepth, minObjects);
    EndAllocGroup();
}

Quadtree::Node* Quadtree::BuildNode(std::vector<Entry>& entries, const AABB& bounds, int depth, int minObjects) {
    std::vector<Entry>* own = new std::vector<Entry>();
    AABB content;
    size_t kept = 0;
    // Splits the entries: those wholly inside bounds move to this node's list, and the rest are
    // packed to the front in their order before the tail is cut off.
    for (const Entry& entry : entries) {
        if (bounds.IsInside(*entry.aabb)) {
            own->push_back(entry);
            content.AddAABB(*entry.aabb);
        } else {
            entries[kept++] = entry;
        }
    }
    entries.resize(kept);
    // Nothing fits, so there is no node, and the caller leaves that quarter without a child.
    if (own->empty()) {
        delete own;
        return nullptr;
    }

    Node* node = new Node();
    // The node box is the kept objects' box held within bounds, so the split lines follow where
    // objects lie: for bounds 0 to 100 in x with objects from 10 to 30, the box is 10 to 30 and
    // the x split falls at 20.
    for (int i = 0; i < 3; ++i) {
        node->aabb.minVertex.tuple[i] = std::max(content.minVertex.tuple[i], bounds.minVertex.tuple[i]);
        node->aabb.maxVertex.tuple[i] = std::min(content.maxVertex.tuple[i], bounds.maxVertex.tuple[i]);
    }

    // Children take from own whatever fits them, and what remains stays at this node.
    if (static_cast<int>(own->size()) >= minObjects && depth > 0) {
        node->subNodes = new std::vector<Node*>();
        node->subNodes->reserve(4);
        const Vector3& low = node->aabb.minVertex;
        const Vector3& high = node->aabb.maxVertex;
        const Vector3 middle = node->aabb.GetCenter();
        for (int x = 0; x < 2; ++x) {
            for (int z = 0; z < 2; ++z) {
                AABB child;
                // Each child is one x half and one z half of the node box at its full height; an
                // object from 15 to 25 in x, with the split at 20, fits neither half and stays.
                child.minVertex = Vector3(x == 0 ? low.x : middle.x, low.y, z == 0 ? low.z : middle.z);
                child.maxVertex = Vector3(x == 0 ? middle.x : high.x, high.y, z == 0 ? middle.z : high.z);
                if (Node* built = BuildNode(*own, child, depth - 1, minObjects)) {
                    node->subNodes->push_back(built);
                }
            }
        }
        // No quarter took an object, so the node keeps no child list.
        if (node->subNodes->empty()) {
            delete node->subNodes;
            node->subNodes = nullptr;
        }
        // When the children took every object, the node holds no entries and Walk does not report
        // it.
        if (own->empty()) {
            delete own;
        } else {
            node->entries = own;
        }
    } else {
        node->entries = own;
    }

    // The node sphere encloses the box's eight corners; FrustumTester tests it first.
    Vector3 corners[8];
    node->aabb.GetCorners(corners);
    Sphere::FromVertices(corners, 8, node->boundingSphere);
    // Counts only the nodes actually made, so empty quarters are not counted.
    ++nodeCount;
    return node;
}

void Quadtree::Destroy() {
    DestroyNode(rootNode);
    // Cleared so that a second Destroy, or the destructor after one, finds nothing to free.
    rootNode = nullptr;
}

void Quadtree::DestroyNode(Node* node) {
    if (!node) {
        return;
    }
    if (node->subNodes) {
        for (Node* child : *node->subNodes) {
            DestroyNode(child);
        }
    }
    delete node->subNodes;
    delete node->entries;
    delete node;
}

// The count restarts with each walk.
void Quadtree::FindIntersectingNodes(const IIntersectionTester& tester, const NodeDelegate& delegate) {
    nodesTested = 0;
    Walk(rootNode, tester, delegate, false);
}

void Quadtree::Walk(const Node* node, const IIntersectionTester& tester, const NodeDelegate& delegate,
                    bool parentInside) {
    if (!node) {
        return;
    }
    IntersectionType result = INTERSECT_INSIDE;
    // Below a node that is wholly inside, nothing is tested or counted, and each node is reported
    // as inside.
    if (!parentInside) {
        result = tester.TestIntersection(node->aabb, node->boundingSphere);
        ++nodesTested;
    }
    if (result == INTERSECT_OUTSIDE) {
        return;
    }
    const bool inside = result == INTERSECT_INSIDE;
    // A node is reported before its children, and only when it holds entries.
    if (node->entries) {
        delegate(tester, node, inside);
    }
    if (node->subNodes) {
        for (const Node* child : *node->subNodes) {
            Walk(child, tester, delegate, inside);
        }
    }
}
