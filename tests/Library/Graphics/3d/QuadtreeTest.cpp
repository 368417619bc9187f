/*
 * Tests the Quadtree and Octree spatial trees using boxes on a ground plane or in a small cube.
 * Build turns the list of added objects into nodes. FindIntersectingNodes then walks those nodes
 * with a sphere, ray or frustum tester, reports nodes through a delegate and counts how many it
 * tested. BoxFrustum gives a frustum whose region is a chosen box, so each walk has a known
 * answer. The Octree tests check that an object straddling octants is listed by each leaf, how
 * FindPoint breaks ties on shared faces, and searches after objects are removed.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "Library/Base/Object.h"
#include "Library/Graphics/3d/Octree.h"
#include "Library/Graphics/3d/Quadtree.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Ray.h"
#include "Library/Platform/Platform.h"

namespace {

// An object with its own volumes, as the tree expects them to live.
struct Placed {
    Object object;
    AABB aabb;
    Sphere sphere;
};

// The frustum whose region is the box from low to high (a scale and a shift into the unit cube).
Frustum BoxFrustum(const Vector3& low, const Vector3& high) {
    // The product moves the centre to the origin and scales each half-extent to 1. Example: low
    // (0,-100,0) and high (50,200,100) give centre (25,50,50) and half (25,150,50).
    const Vector3 centre = (low + high) * 0.5f;
    const Vector3 half = (high - low) * 0.5f;
    Frustum frustum(Matrix4::CreateTranslation(centre * -1.0f) *
                    Matrix4::CreateScale(1.0f / half.x, 1.0f / half.y, 1.0f / half.z));
    frustum.Normalize();
    return frustum;
}

// Records the reported nodes in order.
struct NodeLog {
    std::vector<const Quadtree::Node*> nodes;
    std::vector<bool> inside;
    // The walk passes wholly as true when the node lies entirely inside the tester's region.
    void OnNode(const Quadtree::IIntersectionTester&, const Quadtree::Node* node, bool wholly) {
        nodes.push_back(node);
        inside.push_back(wholly);
    }
    Quadtree::NodeDelegate Delegate() { return Quadtree::NodeDelegate(this, &NodeLog::OnNode); }
};

class QuadtreeTest : public ::testing::Test {
protected:
    // A box on the ground from (x0, z0) to (x1, z1), 0 to 10 high.
    void Add(float x0, float z0, float x1, float z1) {
        // emplace_back on a std::deque does not move existing elements, so the pointers already
        // handed to the tree stay valid.
        Placed& placed = placedObjects.emplace_back();
        placed.aabb.AddVertex(Vector3(x0, 0, z0));
        placed.aabb.AddVertex(Vector3(x1, 10, z1));
        Vector3 corners[8];
        placed.aabb.GetCorners(corners);
        // The bounding sphere is fitted to the box's eight corners.
        Sphere::FromVertices(corners, 8, placed.sphere);
        tree.AddObject(&placed.object, &placed.aabb, &placed.sphere);
    }
    // One box in each quadrant of 10..70 and a fifth in the first.
    void AddFiveInFourQuadrants() {
        Add(10, 10, 20, 20);
        Add(10, 60, 20, 70);
        Add(60, 10, 70, 20);
        Add(60, 60, 70, 70);
        Add(30, 30, 40, 40);
    }
    // A node without entries has a null entries pointer rather than an empty list, so it counts as
    // zero.
    static int EntryCount(const Quadtree::Node* node) { return node->entries ? static_cast<int>(node->entries->size()) : 0; }

    std::deque<Placed> placedObjects;
    Quadtree tree;
};

}  // namespace

TEST_F(QuadtreeTest, FiveBoxesInFourQuadrantsGiveARootWithoutEntriesAndFourLeaves) {
    AddFiveInFourQuadrants();
    // The split line is x = 40, z = 40, the middle of the 10..70 span. The box 30..40 ends on that
    // line in the low quadrant, so child 0 holds two boxes.
    tree.Build(2, 5);
    const Quadtree::Node* root = tree.GetRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->entries, nullptr);
    ASSERT_NE(root->subNodes, nullptr);
    ASSERT_EQ(root->subNodes->size(), 4u);
    // Children in the order x 0 z 0, x 0 z 1, x 1 z 0, x 1 z 1.
    const int expectedEntries[4] = {2, 1, 1, 1};
    const float expectedMinX[4] = {10, 10, 60, 60};
    const float expectedMinZ[4] = {10, 60, 10, 60};
    for (int i = 0; i < 4; ++i) {
        const Quadtree::Node* child = (*root->subNodes)[static_cast<size_t>(i)];
        EXPECT_EQ(child->subNodes, nullptr) << i;
        EXPECT_EQ(EntryCount(child), expectedEntries[i]) << i;
        EXPECT_EQ(child->aabb.minVertex.x, expectedMinX[i]) << i;
        EXPECT_EQ(child->aabb.minVertex.z, expectedMinZ[i]) << i;
        // Each child keeps the full height of its content, 0 to 10.
        EXPECT_EQ(child->aabb.maxVertex.y, 10.0f) << i;
    }
    // Five nodes: the root and its four leaves.
    EXPECT_EQ(tree.GetNodeCount(), 5);
    // The root's box is its content; its sphere passes through the box's corners.
    EXPECT_EQ(root->aabb.minVertex, Vector3(10, 0, 10));
    EXPECT_EQ(root->aabb.maxVertex, Vector3(70, 10, 70));
    // The centre is (40,5,40); the distance to the corner (70,10,70) is sqrt(900 + 25 + 900),
    // about 42.72.
    EXPECT_NEAR(root->boundingSphere.radius, (Vector3(70, 10, 70) - Vector3(40, 5, 40)).GetLength(), 1e-3f);
}

TEST_F(QuadtreeTest, ABoxAcrossTheMiddleLineStaysInTheRoot) {
    AddFiveInFourQuadrants();
    Add(35, 12, 45, 18);  // across x = 40
    tree.Build(2, 5);
    const Quadtree::Node* root = tree.GetRootNode();
    ASSERT_NE(root, nullptr);
    // The straddling box is the root's only entry; the other five still go to the four children.
    ASSERT_EQ(EntryCount(root), 1);
    EXPECT_EQ((*root->entries)[0].object, &placedObjects[5].object);
    ASSERT_NE(root->subNodes, nullptr);
    EXPECT_EQ(root->subNodes->size(), 4u);
}

TEST_F(QuadtreeTest, FourBoxesNeverSplit) {
    // Each round adds the same four boxes and clears them at the end, so every Build starts with
    // exactly four. With 5 as the second argument, four boxes stay in one node at every depth
    // tried, while five split (see the first test).
    for (int depth : {0, 1, 2, 8}) {
        Add(10, 10, 20, 20);
        Add(10, 60, 20, 70);
        Add(60, 10, 70, 20);
        Add(60, 60, 70, 70);
        tree.Build(depth, 5);
        ASSERT_NE(tree.GetRootNode(), nullptr) << depth;
        EXPECT_EQ(tree.GetRootNode()->subNodes, nullptr) << depth;
        EXPECT_EQ(EntryCount(tree.GetRootNode()), 4) << depth;
        EXPECT_EQ(tree.GetNodeCount(), 1) << depth;
        tree.RemoveAllObjects();
    }
}

TEST_F(QuadtreeTest, AnEmptyListBuildsNoRootAndAWalkCallsNothing) {
    // With no objects, Build leaves no root, and the walk neither reports nor tests any node.
    tree.Build(4, 5);
    EXPECT_EQ(tree.GetRootNode(), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 0);
    NodeLog log;
    const Sphere everything(Vector3::ZERO, 1e6f);
    tree.FindIntersectingNodes(Quadtree::SphereTester(everything), log.Delegate());
    EXPECT_TRUE(log.nodes.empty());
    EXPECT_EQ(tree.GetNodesTested(), 0);
}

TEST_F(QuadtreeTest, AFrustumWalkReportsParentsFirstAndTestsNothingBelowAWhollyInsideNode) {
    AddFiveInFourQuadrants();
    Add(35, 12, 45, 18);
    tree.Build(2, 5);
    const Quadtree::Node* root = tree.GetRootNode();

    struct Case {
        const char* what;
        Vector3 low, high;
        int tested;
        std::vector<int> reported;  // -1 the root, else the child's index
        bool inside;
    };
    // In "all" the root is wholly inside, so it is the only node tested and its four children are
    // reported without a test of their own. In "nothing" the single root test fails, so nothing is
    // reported.
    const Case cases[] = {
        {"all", Vector3(-100, -100, -100), Vector3(200, 200, 200), 1, {-1, 0, 1, 2, 3}, true},
        // x below 50: the root meets it, the two children with x 60..70 are tested and skipped.
        {"left half", Vector3(0, -100, 0), Vector3(50, 200, 100), 5, {-1, 0, 1}, false},
        {"nothing", Vector3(500, 500, 500), Vector3(600, 600, 600), 1, {}, false},
    };
    for (const Case& c : cases) {
        NodeLog log;
        const Frustum frustum = BoxFrustum(c.low, c.high);
        tree.FindIntersectingNodes(Quadtree::FrustumTester(frustum), log.Delegate());
        EXPECT_EQ(tree.GetNodesTested(), c.tested) << c.what;
        ASSERT_EQ(log.nodes.size(), c.reported.size()) << c.what;
        for (size_t i = 0; i < c.reported.size(); ++i) {
            const Quadtree::Node* expected =
                c.reported[i] < 0 ? root : (*root->subNodes)[static_cast<size_t>(c.reported[i])];
            EXPECT_EQ(log.nodes[i], expected) << c.what << " " << i;
            // The inside flag is checked only where the whole tree lies in the frustum.
            if (c.inside) {
                EXPECT_TRUE(log.inside[i]) << c.what << " " << i;
            }
        }
    }
}

TEST_F(QuadtreeTest, TheSphereTesterNeverReportsInsideSoEveryNodeIsTested) {
    AddFiveInFourQuadrants();
    tree.Build(2, 5);
    NodeLog log;
    const Sphere everything(Vector3(40, 5, 40), 1000.0f);
    // The tester answers INTERSECT_INTERSECTS even for a radius-1000 sphere that covers the whole
    // tree, so the walk can never skip the tests below a node.
    const Quadtree::SphereTester tester(everything);
    EXPECT_EQ(tester.TestIntersection(tree.GetRootNode()->aabb, tree.GetRootNode()->boundingSphere),
              INTERSECT_INTERSECTS);
    tree.FindIntersectingNodes(tester, log.Delegate());
    EXPECT_EQ(tree.GetNodesTested(), tree.GetNodeCount());
    ASSERT_EQ(log.nodes.size(), 4u);  // the root holds no entries
    for (bool inside : log.inside) {
        EXPECT_FALSE(inside);
    }
    const Sphere far(Vector3(1000, 0, 1000), 1.0f);
    // A small sphere far away gives INTERSECT_OUTSIDE, so the tester does detect a miss.
    EXPECT_EQ(Quadtree::SphereTester(far).TestIntersection(tree.GetRootNode()->aabb, tree.GetRootNode()->boundingSphere),
              INTERSECT_OUTSIDE);
}

TEST_F(QuadtreeTest, ARayReachesOnlyTheNodesItCrosses) {
    AddFiveInFourQuadrants();
    tree.Build(2, 5);
    NodeLog log;
    // Down through the quadrant x 60..70, z 60..70.
    const Ray ray(Vector3(65, 50, 65), Vector3(0, -1, 0), 100.0f);
    tree.FindIntersectingNodes(Quadtree::RayTester(ray), log.Delegate());
    ASSERT_EQ(log.nodes.size(), 1u);
    // The ray crosses the root, but the root holds no entries and is not reported. All four
    // children are tested and only child 3 (x 1, z 1) is crossed, which makes five tests.
    EXPECT_EQ(log.nodes[0], (*tree.GetRootNode()->subNodes)[3]);
    EXPECT_FALSE(log.inside[0]);
    EXPECT_EQ(tree.GetNodesTested(), 5);
}

TEST_F(QuadtreeTest, RemovingAnAbsentObjectChangesNothingAndAPresentOneGoesOnce) {
    Add(0, 0, 1, 1);
    Add(2, 2, 3, 3);
    Object stranger;
    // Removing an object that was never added leaves both entries in their original order.
    tree.RemoveObject(&stranger);
    ASSERT_EQ(tree.GetObjectCount(), 2);
    EXPECT_EQ(tree.GetObject(0).object, &placedObjects[0].object);
    EXPECT_EQ(tree.GetObject(1).object, &placedObjects[1].object);

    // Adding a present object again and then removing it once leaves one copy, now at the end: the
    // list goes from [0,1,0] to [1,0], because only the first match is removed.
    tree.AddObject(&placedObjects[0].object, &placedObjects[0].aabb, &placedObjects[0].sphere);
    tree.RemoveObject(&placedObjects[0].object);
    ASSERT_EQ(tree.GetObjectCount(), 2);
    EXPECT_EQ(tree.GetObject(0).object, &placedObjects[1].object);
    EXPECT_EQ(tree.GetObject(1).object, &placedObjects[0].object);
}

TEST_F(QuadtreeTest, DestroyKeepsTheObjectsAndTheAllocationGroupsStayBalanced) {
    const AllocGroup before = GetCurrentAllocGroup();
    AddFiveInFourQuadrants();
    tree.Build(3, 5);
    // Build must leave the current allocation group as it found it.
    EXPECT_EQ(GetCurrentAllocGroup(), before);
    // Destroy frees the nodes but keeps the object list, so a second Build makes the same five
    // nodes.
    tree.Destroy();
    EXPECT_EQ(tree.GetRootNode(), nullptr);
    EXPECT_EQ(tree.GetObjectCount(), 5);
    tree.Build(3, 5);
    EXPECT_EQ(tree.GetNodeCount(), 5);
}

// ---- Octree -------------------------------------------------------------------

namespace {

struct LeafLog {
    std::vector<const Octree::Node*> leaves;
    std::vector<bool> inside;
    // Keeps each leaf the octree search reports, with its wholly-inside flag, in call order.
    void OnLeaf(const Octree::Node& node, bool wholly) {
        leaves.push_back(&node);
        inside.push_back(wholly);
    }
};

// True only when the node is a leaf with entries and one of those entries refers to object,
// compared by address.
bool Lists(const Octree::Node& node, const Object* object) {
    if (node.type != Octree::NODETYPE_LEAF || !node.entries) {
        return false;
    }
    for (const Octree::Entry* entry : *node.entries) {
        if (&entry->object == object) {
            return true;
        }
    }
    return false;
}

AABB Box(const Vector3& low, const Vector3& high) {
    AABB box;
    box.AddVertex(low);
    box.AddVertex(high);
    return box;
}

}  // namespace

TEST(OctreeTest, AnObjectSpanningTwoOctantsIsListedByBothLeaves) {
    Object a, b;
    const AABB boxA = Box(Vector3(1, 0, 0), Vector3(4, 1, 1));  // across x = 2 of the 0..4 cube
    const AABB boxB = Box(Vector3(0, 3, 3), Vector3(0.5f, 4, 4));
    Octree tree;
    tree.AddObject(a, boxA);
    tree.AddObject(b, boxB);
    // The two boxes span the 0..4 cube, and Build(1) splits it once at 2 on each axis. Children
    // are numbered i*4 + j*2 + k for the x, y and z halves. Box A runs from x 1 to 4 at low y and
    // z, so it lands in children 0 and 4. Box B lies below 2 on x and above 2 on y and z, so it
    // lands in child 3.
    tree.Build(1);
    const Octree::Node& root = tree.GetRootNode();
    ASSERT_EQ(root.type, Octree::NODETYPE_BRANCH);
    EXPECT_TRUE(Lists(root.subNodes[0], &a));  // i 0, j 0, k 0
    EXPECT_TRUE(Lists(root.subNodes[4], &a));  // i 1, j 0, k 0
    EXPECT_TRUE(Lists(root.subNodes[3], &b));  // i 0, j 1, k 1
    EXPECT_FALSE(Lists(root.subNodes[3], &a));
    // Children with no box are typed as empty.
    EXPECT_EQ(root.subNodes[7].type, Octree::NODETYPE_EMPTY);
    EXPECT_EQ(root.subNodes[2].type, Octree::NODETYPE_EMPTY);
    // Child 4 covers x 2..4 with y and z at 0..2.
    EXPECT_EQ(root.subNodes[4].aabb.minVertex, Vector3(2, 0, 0));
    EXPECT_EQ(root.subNodes[4].aabb.maxVertex, Vector3(4, 2, 2));
}

TEST(OctreeTest, FindPointOnASharedFaceReturnsTheLowerIndex) {
    Object a, b;
    const AABB boxA = Box(Vector3(0, 0, 0), Vector3(4, 4, 4));
    const AABB boxB = Box(Vector3(1, 1, 1), Vector3(3, 3, 3));
    Octree tree;
    tree.AddObject(a, boxA);
    tree.AddObject(b, boxB);
    tree.Build(1);
    const Octree::Node& root = tree.GetRootNode();
    ASSERT_EQ(root.type, Octree::NODETYPE_BRANCH);
    struct Case {
        Vector3 point;
        int child;  // -1: the empty node
    };
    const Case cases[] = {
        {Vector3(2, 1, 1), 0},      // on the face between children 0 and 4
        {Vector3(3, 2, 1), 4},      // on the face between children 4 and 6
        {Vector3(2, 2, 2), 0},      // the centre, shared by all eight
        {Vector3(3, 3, 3), 7},
        {Vector3(5, 1, 1), -1},     // outside the root
    };
    for (const Case& c : cases) {
        const Octree::Node& found = tree.FindPoint(c.point);
        if (c.child < 0) {
            // A point outside the root gives the tree's shared empty node, which is checked by
            // address.
            EXPECT_EQ(&found, &tree.GetEmptyNode());
        } else {
            EXPECT_EQ(&found, &root.subNodes[c.child]) << c.child;
        }
    }
}

TEST(OctreeTest, FrustumSearchReportsLeavesNotOutsideAndRemovalDeletesEntries) {
    Object a, b, c;
    const AABB boxA = Box(Vector3(0, 0, 0), Vector3(1, 1, 1));
    const AABB boxB = Box(Vector3(9, 9, 9), Vector3(10, 10, 10));
    const AABB boxC = Box(Vector3(0, 9, 0), Vector3(1, 10, 1));
    Octree tree;
    tree.AddObject(a, boxA);
    tree.AddObject(b, boxB);
    tree.AddObject(c, boxC);
    tree.Build(3);
    LeafLog log;
    const Frustum everything = BoxFrustum(Vector3(-50, -50, -50), Vector3(50, 50, 50));
    // Only the three leaves that hold a box are reported, and each one lies wholly inside the
    // large frustum.
    tree.FindInFrustum(everything, Octree::NodeDelegate(&log, &LeafLog::OnLeaf));
    EXPECT_EQ(log.leaves.size(), 3u);
    for (bool inside : log.inside) {
        EXPECT_TRUE(inside);
    }
    LeafLog corner;
    // A frustum from -1 to 2 touches only the leaf that holds box A, near the origin.
    const Frustum low = BoxFrustum(Vector3(-1, -1, -1), Vector3(2, 2, 2));
    tree.FindInFrustum(low, Octree::NodeDelegate(&corner, &LeafLog::OnLeaf));
    ASSERT_EQ(corner.leaves.size(), 1u);
    EXPECT_TRUE(Lists(*corner.leaves[0], &a));

    // After B is removed and the tree rebuilt, the point where B was falls in an empty node.
    tree.RemoveObject(b);
    EXPECT_EQ(tree.GetObjectCount(), 2);
    tree.Build(3);
    EXPECT_EQ(tree.FindPoint(Vector3(9.5f, 9.5f, 9.5f)).type, Octree::NODETYPE_EMPTY);
    // With no objects left, the rebuilt root is empty and FindPoint returns the shared empty node.
    tree.RemoveAllObjects();
    tree.Build(3);
    EXPECT_EQ(tree.GetRootNode().type, Octree::NODETYPE_EMPTY);
    EXPECT_EQ(&tree.FindPoint(Vector3::ZERO), &tree.GetEmptyNode());
}
