/*
 * Checks a convex hull built by a Graham scan and the 2D line type used with it. Each hull test
 * hands a point vector to the ConvexHull constructor, which reorders and shortens that vector in
 * place. The test then reads the corners, the bounding rectangle, or the answers of the point,
 * segment and rectangle queries. ConvexHull::polarOrigin is a static shared by every hull and by
 * the static angle comparisons; building a hull sets it to that hull's pivot, so the comparison
 * test assigns it by hand first. The Line2d tests check the coefficients of a·x + b·y + c = 0,
 * intersections, sample points and side tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Library/Math/ConvexHull.h"
#include "Library/Math/Line2d.h"

namespace {

// Formats points as "(x, y) " pairs for failure messages; an empty vector gives an empty string.
std::string Describe(const std::vector<Vector2>& points) {
    std::ostringstream text;
    for (const Vector2& p : points) {
        text << "(" << p.x << ", " << p.y << ") ";
    }
    return text.str();
}

// Takes the points by value, so the constructor reorders this copy rather than the caller's data,
// and braced lists can be passed straight in.
ConvexHull Hull(std::vector<Vector2> points) { return ConvexHull(points); }

// The diamond of the first example: (0, 0), (−10, 1), (0, 10), (10, 1).
ConvexHull Diamond() { return Hull({{0, 0}, {-10, 1}, {0, 10}, {10, 1}, {1, 2}}); }

}  // namespace

// Every expected list starts with the pivot, the lowest y with the first such point winning ties,
// followed by the kept corners from the largest angle around the pivot to the smallest. In the
// first case, seen from (0, 0), (−10, 1) lies near 174 degrees, (0, 10) at 90 and (10, 1) near 6,
// and (1, 2) falls inside. In the collinear case (1, 0) and (2, 0) share angle 0 and only the
// farther one stays.
TEST(ConvexHullTest, GrahamScanKeepsTheCornersFromThePivotByDecreasingAngle) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        std::vector<Vector2> corners;
    };
    const Case cases[] = {
        {"inner point dropped", {{0, 0}, {-10, 1}, {0, 10}, {10, 1}, {1, 2}}, {{0, 0}, {-10, 1}, {0, 10}, {10, 1}}},
        {"two corners dropped when the top arrives",
         {{0, 0}, {-10, 1}, {-9, 2.5f}, {-8, 3.9f}, {0, 20}},
         {{0, 0}, {-10, 1}, {0, 20}}},
        {"pivot found later and swapped to the front",
         {{2, 2}, {0, 2}, {1, -1}, {2, 0}},
         {{1, -1}, {0, 2}, {2, 2}, {2, 0}}},
        {"collinear with the pivot: only the farthest",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}},
         {{0, 0}, {0, 2}, {2, 2}, {2, 0}}},
        {"same lowest y: the first one is the pivot", {{5, 0}, {0, 0}, {2, 3}}, {{5, 0}, {0, 0}, {2, 3}}},
        {"points on one line", {{0, 0}, {1, 1}, {3, 3}, {2, 2}}, {{0, 0}, {3, 3}}},
        {"two points", {{4, 5}, {1, 1}}, {{1, 1}, {4, 5}}},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, because the constructor rewrites the vector it is given.
        std::vector<Vector2> points = c.points;
        const ConvexHull hull(points);
        EXPECT_EQ(hull.convexHull, c.corners) << c.name << ": " << Describe(hull.convexHull);
        // After construction the shared polarOrigin holds this hull's pivot.
        EXPECT_EQ(ConvexHull::polarOrigin, c.corners[0]) << c.name;
    }
}

// The rectangle spans all inputs, inner points included: the diamond's x runs from −10 to 10 and
// its y from 0 to 10.
TEST(ConvexHullTest, TheBoundingRectangleCoversEveryInputPoint) {
    const ConvexHull hull = Hull({{0, 0}, {-10, 1}, {0, 10}, {10, 1}, {1, 2}});
    EXPECT_EQ(hull.minX, -10.0f);
    EXPECT_EQ(hull.maxX, 10.0f);
    EXPECT_EQ(hull.minY, 0.0f);
    EXPECT_EQ(hull.maxY, 10.0f);
    // Decided: a hull of one point is bounded by that point, an empty hull by zero.
    const ConvexHull one = Hull({{3, -4}});
    EXPECT_EQ(one.convexHull, std::vector<Vector2>{Vector2(3, -4)});
    EXPECT_EQ(one.minX, 3.0f);
    EXPECT_EQ(one.maxX, 3.0f);
    EXPECT_EQ(one.minY, -4.0f);
    EXPECT_EQ(one.maxY, -4.0f);
    const ConvexHull empty = Hull({});
    EXPECT_TRUE(empty.convexHull.empty());
    EXPECT_EQ(empty.minX + empty.maxX + empty.minY + empty.maxY, 0.0f);
}

// Pivot (0, 0) has the lowest y. (1, 1), (2, 2) and (3, 3) share 45 degrees, so only the farthest,
// (3, 3), survives, and (0, 3) at 90 degrees comes before it; five points shrink to three.
TEST(ConvexHullTest, TheInputIsReorderedAndShortened) {
    std::vector<Vector2> points = {{1, 1}, {0, 0}, {3, 3}, {2, 2}, {0, 3}};
    const ConvexHull hull(points);
    // Pivot first, then one point per angle.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0], Vector2(0, 0));
    EXPECT_EQ(points[1], Vector2(0, 3));
    EXPECT_EQ(points[2], Vector2(3, 3));
}

// Only the open interior counts: points on an edge or at a corner are reported outside, as the
// diamond, line and square cases show.
TEST(ConvexHullTest, PointsStrictlyInsideOnly) {
    const ConvexHull diamond = Diamond();
    struct Case {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{1, 2}, true},       // the inner input point
        {{0, 5}, true},       // straight above the pivot
        {{-9, 1.05f}, true},  // just inside the first edge
        {{8, 8}, false},      // beyond the edge (0, 10)–(10, 1)
        {{0, -1}, false},     // below the pivot
        {{-11, 1}, false},    // beyond the first corner's angle
        {{-5, 5.5f}, false},  // on the edge (−10, 1)–(0, 10)
        {{0, 10}, false},     // a corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(diamond.IsPointInside(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
    // Three collinear points make a hull with no interior, so even an input point is not inside.
    const ConvexHull line = Hull({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_FALSE(line.IsPointInside(Vector2(1, 1)));
    EXPECT_FALSE(line.IsPointInside(Vector2(0.5f, 1)));
    const ConvexHull square = Hull({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    EXPECT_FALSE(square.IsPointInside(Vector2(1, 2)));  // top edge
    EXPECT_FALSE(square.IsPointInside(Vector2(2, 1)));  // right edge
    // (0, 1) lies on the ray straight up from the pivot (0, 0), which is also the left edge.
    EXPECT_FALSE(square.IsPointInside(Vector2(0, 1)));  // left edge, straight above the pivot
    EXPECT_TRUE(square.IsPointInside(Vector2(1, 1)));
}

// The query reports whether the segment crosses one of the hull's edges, not whether it overlaps
// the hull.
TEST(ConvexHullTest, SegmentsCrossingAnEdge) {
    const ConvexHull diamond = Diamond();
    EXPECT_TRUE(diamond.IntersectsLineSegment(Vector2(-20, 5), Vector2(0, 5)));
    EXPECT_TRUE(diamond.IntersectsLineSegment(Vector2(5, -5), Vector2(5, 20)));  // crosses two edges
    // The closing edge (10, 1)–(0, 0) counts too.
    EXPECT_TRUE(diamond.IntersectsLineSegment(Vector2(5, -1), Vector2(5, 0.7f)));
    EXPECT_FALSE(diamond.IntersectsLineSegment(Vector2(20, 20), Vector2(30, 5)));
    // A segment wholly inside crosses no edge.
    EXPECT_FALSE(diamond.IntersectsLineSegment(Vector2(-1, 3), Vector2(1, 3)));
    // Decided: an empty hull has no edge to cross.
    EXPECT_FALSE(Hull({}).IntersectsLineSegment(Vector2(-1, -1), Vector2(1, 1)));
}

// Rectangles are given as an origin corner and a size. A rectangle meets the hull when a corner
// lies inside, an edge crosses it, it encloses the hull or it lies wholly within.
TEST(ConvexHullTest, RectanglesMeetingTheHull) {
    const ConvexHull diamond = Diamond();
    struct Case {
        const char* name;
        Vector2 origin, size;
        bool expected;
    };
    const Case cases[] = {
        {"corner inside", {-1, 2}, {30, 30}, true},
        {"thin band across, no corner inside", {-20, 4}, {40, 0.5f}, true},
        {"encloses the whole hull", {-50, -50}, {100, 100}, true},
        {"wholly inside", {-1, 3}, {2, 2}, true},
        {"far away", {30, 30}, {5, 5}, false},
        {"below", {-5, -10}, {10, 5}, false},
        {"beside a corner, outside", {8, 8}, {1, 1}, false},
    };
    // For "beside a corner": at x = 8 the edge from (0, 10) to (10, 1) is at y = 2.8, so the box
    // from (8, 8) to (9, 9) lies beyond it.
    for (const Case& c : cases) {
        EXPECT_EQ(diamond.IntersectsRectangle(c.origin, c.size), c.expected) << c.name;
    }
    // A hull of one point meets the rectangles that hold it; an empty hull none.
    const ConvexHull one = Hull({{3, 3}});
    EXPECT_TRUE(one.IntersectsRectangle(Vector2(0, 0), Vector2(5, 5)));
    EXPECT_FALSE(one.IntersectsRectangle(Vector2(4, 0), Vector2(5, 5)));
    EXPECT_FALSE(Hull({}).IntersectsRectangle(Vector2(-5, -5), Vector2(10, 10)));
}

// Mended: each hull answers against its own pivot, not the one built last.
TEST(ConvexHullTest, AHullKeepsAnsweringAfterAnotherIsBuilt) {
    // Building far after the diamond moves the shared polarOrigin to (100, 100), yet the diamond's
    // queries still use its own pivot (0, 0).
    const ConvexHull diamond = Diamond();
    const ConvexHull far = Hull({{100, 100}, {110, 100}, {105, 110}});
    EXPECT_EQ(ConvexHull::polarOrigin, Vector2(100, 100));
    EXPECT_TRUE(diamond.IsPointInside(Vector2(1, 2)));
    EXPECT_TRUE(diamond.IntersectsRectangle(Vector2(0.5f, 1.5f), Vector2(1, 1)));
    EXPECT_TRUE(far.IsPointInside(Vector2(105, 103)));
    EXPECT_FALSE(diamond.IsPointInside(Vector2(105, 103)));
}

// The comparisons are static and measure angles around polarOrigin, so it is set here directly
// rather than by building a hull. "Lower" comes first in the hull's corner order: left of the
// pivot, then straight up, then right, which is the larger counterclockwise angle from +x first.
TEST(ConvexHullTest, PolarAngleComparisons) {
    ConvexHull::polarOrigin = Vector2(0, 0);
    struct Case {
        Vector2 p1, p2;
        bool lower, equal;
    };
    const Case cases[] = {
        {{-1, 1}, {1, 1}, true, false},  // left before right
        {{1, 1}, {-1, 1}, false, false},
        {{-2, 1}, {-1, 1}, true, false},  // both left: the flatter first
        {{0, 1}, {1, 1}, true, false},    // vertical before right
        {{1, 1}, {0, 1}, false, false},
        {{1, 2}, {1, 1}, true, false},  // both right: the steeper first
        {{2, 2}, {1, 1}, false, true},
        {{-2, 2}, {-1, 1}, false, true},
        {{0, 5}, {0, 1}, false, true},
        // Within FLOAT_EPSILON of the vertical: one angle, in both orders.
        {{5e-8f, 1}, {1e-7f, 1}, false, true},
        {{1e-7f, 1}, {5e-8f, 1}, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConvexHull::IsPolarAngleLower(c.p1, c.p2), c.lower) << c.p1.x << "," << c.p1.y << " vs " << c.p2.x;
        EXPECT_EQ(ConvexHull::IsPolarAngleEqual(c.p1, c.p2), c.equal) << c.p1.x << "," << c.p1.y << " vs " << c.p2.x;
    }
    // Equal angles: the farther first.
    EXPECT_TRUE(ConvexHull::IsPolarAngleLowerAndSecondlyDistanceFurther(Vector2(2, 2), Vector2(1, 1)));
    EXPECT_FALSE(ConvexHull::IsPolarAngleLowerAndSecondlyDistanceFurther(Vector2(1, 1), Vector2(2, 2)));
    // A different angle decides before distance: (−1, 1) at 135 degrees precedes (3, 3) at 45
    // although it is nearer.
    EXPECT_TRUE(ConvexHull::IsPolarAngleLowerAndSecondlyDistanceFurther(Vector2(-1, 1), Vector2(3, 3)));
}

// 64 evenly spaced points on a radius-10 circle plus 64 on a radius-5 circle; every outer point is
// a corner and the inner ring falls inside.
TEST(ConvexHullTest, ManyPointsOnACircleAllBecomeCorners) {
    std::vector<Vector2> points;
    for (int i = 0; i < 64; ++i) {
        const float angle = 2.0f * 3.14159265f * static_cast<float>(i) / 64.0f;
        points.emplace_back(10.0f * std::cos(angle), 10.0f * std::sin(angle));
        points.emplace_back(5.0f * std::cos(angle), 5.0f * std::sin(angle));  // inner ring, dropped
    }
    const ConvexHull hull(points);
    EXPECT_EQ(hull.convexHull.size(), 64u);
    EXPECT_TRUE(hull.IsPointInside(Vector2(0, 0)));
    EXPECT_TRUE(hull.IsPointInside(Vector2(9.5f, 0)));
    // (9.5, 0) lies inside because (10, 0) itself is a corner; (10.5, 0) is beyond the radius.
    EXPECT_FALSE(hull.IsPointInside(Vector2(10.5f, 0)));
}

// ---- 2D lines --------------------------------------------------------------

TEST(Line2dTest, ThroughTwoPoints) {
    // Through (0, 0) and (1, 1) gives x − y = 0, so (1, 0) is |1 − 0| / √2 = √0.5 away, squared
    // 0.5.
    const Line2d line(Vector2(0, 0), Vector2(1, 1));
    EXPECT_EQ(line.a, 1.0f);
    EXPECT_EQ(line.b, -1.0f);
    EXPECT_EQ(line.c, 0.0f);
    EXPECT_FLOAT_EQ(line.GetDistanceTo(Vector2(1, 0)), std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(line.GetSquaredDistanceTo(Vector2(1, 0)), 0.5f);
    EXPECT_TRUE(line.Contains(Vector2(3, 3)));
    EXPECT_FALSE(line.Contains(Vector2(3, 3.001f)));
    const Line2d shifted(Vector2(1, 2), Vector2(4, 3));
    EXPECT_TRUE(shifted.Contains(Vector2(1, 2)));
    EXPECT_TRUE(shifted.Contains(Vector2(4, 3)));
    // The default line has a = 0, b = 1, c = 0, which is y = 0.
    const Line2d axis;
    EXPECT_EQ(axis.a, 0.0f);
    EXPECT_EQ(axis.b, 1.0f);
    EXPECT_EQ(axis.c, 0.0f);
}

TEST(Line2dTest, Intersections) {
    Vector2 point(9, 9);
    // x + y = 0 and 2x + 2y + 5 = 0 are parallel: the call returns false and leaves point at (9,
    // 9).
    EXPECT_FALSE(Line2d(1, 1, 0).GetLineIntersection(Line2d(2, 2, 5), point));
    EXPECT_EQ(point, Vector2(9, 9));
    const Line2d horizontal(0, 1, -2);  // y = 2
    const Line2d vertical(1, 0, -3);    // x = 3
    ASSERT_TRUE(horizontal.GetLineIntersection(vertical, point));
    EXPECT_EQ(point, Vector2(3, 2));
    ASSERT_TRUE(vertical.GetLineIntersection(horizontal, point));
    EXPECT_EQ(point, Vector2(3, 2));
    // y = x meets x + y = 4 at (2, 2), checked with a float tolerance.
    ASSERT_TRUE(Line2d(Vector2(0, 0), Vector2(2, 2)).GetLineIntersection(Line2d(Vector2(0, 4), Vector2(4, 0)), point));
    EXPECT_FLOAT_EQ(point.x, 2.0f);
    EXPECT_FLOAT_EQ(point.y, 2.0f);
}

TEST(Line2dTest, PointsOfTheLine) {
    // For 2x + y − 4 = 0 the point is the x-axis crossing (2, 0); for 2y − 4 = 0 it is (0, 2).
    EXPECT_EQ(Line2d(2, 1, -4).CalcPoint(), Vector2(2, 0));
    EXPECT_EQ(Line2d(0, 2, -4).CalcPoint(), Vector2(0, 2));
    struct Case {
        Line2d line;
        Vector2 p1, p2;
    };
    // Oblique lines give the y-axis crossing, then the x-axis crossing. Horizontal and vertical
    // lines give two points one unit apart along the line, and a line through the origin gives the
    // origin twice.
    const Case cases[] = {
        {{0, 2, -4}, {0, 2}, {1, 2}},  // horizontal
        {{2, 1, -4}, {0, 4}, {2, 0}},  // oblique: the axis crossings
        {{1, -1, 0}, {0, 0}, {0, 0}},  // through the origin: both crossings there
        {{2, 0, -6}, {3, 0}, {3, 1}},  // vertical
    };
    for (const Case& c : cases) {
        Vector2 p1, p2;
        c.line.Calc2Points(p1, p2);
        EXPECT_EQ(p1, c.p1) << c.line.a << " " << c.line.b << " " << c.line.c;
        EXPECT_EQ(p2, c.p2) << c.line.a << " " << c.line.b << " " << c.line.c;
    }
}

// A point on the line, or within 0.001 of it, is on the same side as any other point. The origin
// cases show the side is still decided when both axis crossings coincide.
TEST(Line2dTest, SidesOfTheLine) {
    struct Case {
        const char* name;
        Line2d line;
        Vector2 p1, p2;
        bool same;
    };
    const Case cases[] = {
        {"horizontal, both above", {0, 1, -2}, {0, 3}, {5, 10}, true},
        {"horizontal, across", {0, 1, -2}, {0, 3}, {5, 1}, false},
        {"vertical, across", {1, 0, -3}, {0, 0}, {4, 0}, false},
        {"oblique, same side", {2, 1, -4}, {0, 0}, {1, 1}, true},
        {"oblique, across", {2, 1, -4}, {0, 0}, {3, 3}, false},
        {"a point on the line is on both sides", {0, 1, -2}, {7, 2}, {0, -50}, true},
        {"within 0.001 counts as on the line", {0, 1, -2}, {7, 2.0005f}, {0, -50}, true},
        // Mended: through the origin the two crossings meet; the side still counts.
        {"through the origin, across", {1, -1, 0}, {1, 0}, {0, 1}, false},
        {"through the origin, same side", {1, -1, 0}, {1, 0}, {5, 2}, true},
        {"near the origin, across", {1, -1, 0.0001f}, {2, 0}, {0, 2}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.line.ArePointsAtSameSide(c.p1, c.p2), c.same) << c.name;
    }
}
