#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "DiscTest.h"
#include "Library/Base/AsciiSerializer.h"
#include "Library/File/MemFile.h"
#include "Library/Math/BezierSpline.h"
#include "Library/Math/MathUtil.h"
#include "MathExpect.h"

namespace {

bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

class BezierSplineTest : public DiscTest {
protected:
    void TearDown() override {
        for (MemFile* file : files) {
            FileSystem::Close(file);
        }
        DiscTest::TearDown();
    }

    // Knots appended in order; tangents and lengths computed.
    static void Build(BezierSpline& spline, std::initializer_list<Vector3> positions, bool closed = false) {
        spline.SetClosed(closed);
        for (const Vector3& p : positions) {
            spline.AddKnotAtIndex(spline.GetNumKnots() - 1, p);
        }
        spline.ComputeAll();
    }

    // A closed square of side 2.5 with straight segments: total length 10.
    static void BuildSquare(BezierSpline& spline) {
        spline.SetAuto(false);
        Build(spline, {{0, 0, 0}, {2.5f, 0, 0}, {2.5f, 0, 2.5f}, {0, 0, 2.5f}}, true);
    }

    MemFile* Text(const std::string& text) {
        MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(text.size()), 1);
        file->Write(text.data(), static_cast<unsigned int>(text.size()));
        file->Seek(0, 0);
        files.push_back(file);
        return file;
    }

    // Reads the spline from one settings block; false when its section is missing.
    bool Read(BezierSpline& spline, const std::string& text, const char* name = "Path") {
        AsciiSerializer reader(Text(text), false);
        spline.Serialize(&reader, name);
        return !reader.MissingItem();
    }

    std::string Write(BezierSpline& spline, const char* name) {
        MemFile* out = MemFile::CreateOwned(1 << 16, 1);
        files.push_back(out);
        {
            AsciiSerializer writer(out, true);
            spline.Serialize(&writer, name);
        }
        return std::string(reinterpret_cast<char*>(out->GetBuffer()), out->Tell());
    }

    std::vector<MemFile*> files;
};

const char* const TWO_KNOTS =
    "[Bezier Spline] \"Path\"\n"
    "{\n"
    "    \"Number of Knots\" 2\n"
    "    \"Is Auto?\" 1\n"
    "    \"Is Closed?\" 0\n"
    "    \"Auto Smooth\" 0.330000\n"
    "    \"Knot 0: Position\" 0.000000 0.000000 0.000000\n"
    "    \"Knot 0: Pre-tangent\" 0.000000 0.000000 0.000000\n"
    "    \"Knot 0: Post-tangent\" 5.000000 5.000000 5.000000\n"
    "    \"Knot 1: Position\" 3.000000 0.000000 0.000000\n"
    "    \"Knot 1: Pre-tangent\" 0.000000 0.000000 0.000000\n"
    "    \"Knot 1: Post-tangent\" 0.000000 0.000000 0.000000\n"
    "}\n";

}  // namespace

TEST_F(BezierSplineTest, AnEmptySplineAnswersZeroAndIdentity) {
    BezierSpline spline;
    EXPECT_EQ(spline.GetPosition(3), Vector3::ZERO);
    EXPECT_EQ(spline.GetDirection(3), Vector3::ZERO);
    EXPECT_TRUE(spline.GetMatrix(3) == Matrix4::IDENTITY);
    float distance = 0;
    EXPECT_EQ(spline.GetClosestPoint(distance, Vector3(1, 2, 3)), 0.0f);
    EXPECT_EQ(distance, Math::FLOAT_MAX);
    EXPECT_EQ(spline.GetKnotPosition(0), Vector3::ZERO);
    EXPECT_EQ(spline.GetKnotTangent(0, 1), Vector3::ZERO);
    spline.SetKnotPosition(0, Vector3(1, 1, 1));  // nothing to set
    spline.ComputeAll();
    EXPECT_EQ(spline.GetLength(), 0.0f);
    EXPECT_EQ(Reports(), "");
}

TEST_F(BezierSplineTest, OneKnotIsEverywhere) {
    BezierSpline spline;
    Build(spline, {{1, 2, 3}});
    spline.SetKnotTangent(0, 1, Vector3(0, 0, 4));
    for (float s : {-5.0f, 0.0f, 2.0f, 100.0f}) {
        EXPECT_EQ(spline.GetPosition(s), Vector3(1, 2, 3)) << s;
        // The post-tangent as it is, not normalised.
        EXPECT_EQ(spline.GetDirection(s), Vector3(0, 0, 4)) << s;
    }
    EXPECT_EQ(spline.GetLength(), 0.0f);
}

TEST_F(BezierSplineTest, TwoKnotsMakeAStraightSegmentMeasuredByArcLength) {
    BezierSpline spline;
    Build(spline, {{0, 0, 0}, {3, 0, 0}});
    EXPECT_TRUE(VectorNear(spline.GetKnotTangent(0, 1), Vector3(0.99f, 0, 0), 1e-6f));
    EXPECT_EQ(spline.GetKnotTangent(0, 0), Vector3::ZERO);
    EXPECT_TRUE(VectorNear(spline.GetKnotTangent(1, 0), Vector3(-0.99f, 0, 0), 1e-6f));
    EXPECT_EQ(spline.GetKnotTangent(1, 1), Vector3::ZERO);
    EXPECT_NEAR(spline.GetLength(), 3.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(spline.GetPosition(1.5f), Vector3(1.5f, 0, 0), 1e-5f));
    // Beyond the ends: the end knots.
    EXPECT_TRUE(VectorNear(spline.GetPosition(10), Vector3(3, 0, 0), 1e-6f));
    EXPECT_EQ(spline.GetPosition(-2), Vector3(0, 0, 0));
    EXPECT_TRUE(VectorNear(spline.GetDirection(1), Vector3(1, 0, 0), 1e-6f));
    // Looking along +X with Y up: rows −right (0, 0, −1), up and look.
    const Matrix4 frame = spline.GetMatrix(1.5f);
    const Matrix4 expected(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1.5f, 0, 0, 1);
    EXPECT_TRUE(MatrixNear(frame, expected, 1e-5f));
    EXPECT_EQ(Reports(), "");
}

TEST_F(BezierSplineTest, EqualArcLengthStepsGiveNearlyEqualChords) {
    BezierSpline spline;
    Build(spline, {{0, 0, 0}, {10, 0, 5}, {20, 0, -5}, {30, 3, 0}, {25, 0, 20}});
    // The total against a fine polyline along the knots' parameters.
    float polyline = 0.0f;
    const int samples = 4000;
    Vector3 previous = spline.GetPosition(0);
    for (int i = 1; i <= samples; ++i) {
        const Vector3 p = spline.GetPosition(spline.GetLength() * static_cast<float>(i) / samples);
        polyline += (p - previous).GetLength();
        previous = p;
    }
    EXPECT_NEAR(polyline, spline.GetLength(), 0.01f * spline.GetLength());
    // Steps of one unit of arc length move about one unit: the two stored
    // parameters per segment approximate the arc-length inverse to some percent.
    for (float s = 0.0f; s + 1.0f < spline.GetLength(); s += 1.0f) {
        const float chord = (spline.GetPosition(s + 1.0f) - spline.GetPosition(s)).GetLength();
        EXPECT_NEAR(chord, 1.0f, 0.1f) << s;
    }
}

TEST_F(BezierSplineTest, AClosedSplineWrapsAroundItsLoop) {
    BezierSpline spline;
    BuildSquare(spline);
    ASSERT_NEAR(spline.GetLength(), 10.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(spline.GetPosition(12), spline.GetPosition(2), 1e-5f));
    // Segment midpoints, where the stored parameters are exact on a straight segment.
    EXPECT_TRUE(VectorNear(spline.GetPosition(1.25f), Vector3(1.25f, 0, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(spline.GetPosition(8.75f), Vector3(0, 0, 1.25f), 1e-5f));  // the closing segment
    EXPECT_TRUE(VectorNear(spline.GetPosition(1e4f + 6.25f), Vector3(1.25f, 0, 2.5f), 1e-2f));
    // Negative lengths give the start.
    EXPECT_EQ(spline.GetPosition(-3), Vector3(0, 0, 0));
    // Many turns on a tiny loop: the walk does not go on forever.
    BezierSpline tiny;
    tiny.SetAuto(false);
    Build(tiny, {{0, 0, 0}, {1e-3f, 0, 0}}, true);
    const Vector3 p = tiny.GetPosition(1e7f);
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x, 1e-3f);
}

// Decided: a closed loop whose segments all have length 0 walks one turn at
// most and answers its knot's point.
TEST_F(BezierSplineTest, AClosedSplineOfZeroLengthStops) {
    BezierSpline atOrigin;
    Build(atOrigin, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true);
    EXPECT_EQ(atOrigin.GetLength(), 0.0f);
    // Elsewhere rounding leaves each segment a length far below the distances
    // asked for, which a walk segment by segment would never get through.
    BezierSpline elsewhere;
    Build(elsewhere, {{4, 5, 6}, {4, 5, 6}, {4, 5, 6}}, true);
    EXPECT_LT(elsewhere.GetLength(), 1e-4f);
    for (float s : {0.0f, 1.0f, 1e6f, 3e38f}) {
        EXPECT_EQ(atOrigin.GetPosition(s), Vector3::ZERO) << s;
        EXPECT_TRUE(VectorNear(elsewhere.GetPosition(s), Vector3(4, 5, 6), 1e-5f)) << s;
    }
}

// Mended: a segment whose control points coincide no longer turns its stored
// parameters into NaN, so an open path ending in a doubled knot stays finite.
TEST_F(BezierSplineTest, ADoubledEndKnotKeepsPositionsFinite) {
    BezierSpline spline;
    Build(spline, {{0, 0, 0}, {3, 0, 0}, {3, 0, 0}});
    for (float s : {1.0f, 3.0f, 3.5f, 50.0f}) {
        const Vector3 p = spline.GetPosition(s);
        EXPECT_TRUE(IsFinite(p)) << s;
    }
    EXPECT_TRUE(VectorNear(spline.GetPosition(50), Vector3(3, 0, 0), 1e-5f));
}

TEST_F(BezierSplineTest, AClosedPairGetsZeroTangentsAndStraightSegments) {
    BezierSpline spline;
    Build(spline, {{0, 0, 0}, {4, 0, 0}}, true);
    EXPECT_EQ(CountOf(Reports(), "***WARNING: Normalizing null vector"), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(spline.GetKnotTangent(i, 0), Vector3::ZERO);
        EXPECT_EQ(spline.GetKnotTangent(i, 1), Vector3::ZERO);
    }
    EXPECT_NEAR(spline.GetLength(), 8.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(spline.GetPosition(6), Vector3(2, 0, 0), 1e-4f));  // on the way back
}

TEST_F(BezierSplineTest, ZeroDerivativeDirectionsWarnAndAreZero) {
    BezierSpline spline;
    Build(spline, {{1, 1, 1}}, true);  // one knot linked to itself
    Reports();
    EXPECT_EQ(spline.GetDirection(0), Vector3::ZERO);
    EXPECT_EQ(CountOf(Reports(), "Normalizing null vector"), 1);
    EXPECT_TRUE(MatrixNear(spline.GetMatrix(0), Matrix4::CreateTranslation(1, 1, 1), 0));
}

TEST_F(BezierSplineTest, KnotsAreAddedAfterAnIndexAndRemoved) {
    BezierSpline spline;
    spline.AddKnotAtIndex(0, Vector3(0, 0, 0));  // empty: appended
    spline.AddKnotAtIndex(0, Vector3(2, 0, 0));  // after the last: appended
    spline.AddKnotAtIndex(0, Vector3(1, 0, 0));  // after knot 0: inserted
    spline.AddKnotAtIndex(7, Vector3(3, 0, 0));  // decided: no such knot, appended
    spline.AddKnotAtIndex(-1, Vector3(4, 0, 0));
    ASSERT_EQ(spline.GetNumKnots(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(spline.GetKnotPosition(i), Vector3(static_cast<float>(i), 0, 0)) << i;
    }
    spline.RemoveKnotAtIndex(2);  // inner
    spline.RemoveKnotAtIndex(0);  // first
    spline.RemoveKnotAtIndex(2);  // last
    ASSERT_EQ(spline.GetNumKnots(), 2);
    EXPECT_EQ(spline.GetKnotPosition(0), Vector3(1, 0, 0));
    EXPECT_EQ(spline.GetKnotPosition(1), Vector3(3, 0, 0));
    spline.ComputeAll();
    EXPECT_NEAR(spline.GetLength(), 2.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(spline.GetPosition(1), Vector3(2, 0, 0), 1e-5f));
    // Decided: indices that name no knot change nothing.
    spline.RemoveKnotAtIndex(2);
    spline.RemoveKnotAtIndex(-1);
    EXPECT_EQ(spline.GetNumKnots(), 2);
    spline.RemoveKnotAtIndex(0);
    spline.RemoveKnotAtIndex(0);
    EXPECT_EQ(spline.GetNumKnots(), 0);
    spline.RemoveKnotAtIndex(0);  // empty: nothing
    EXPECT_EQ(spline.GetNumKnots(), 0);
    EXPECT_EQ(spline.GetPosition(1), Vector3::ZERO);
}

// Decided: knot indices are bounded by the knot count, also around a closed
// loop, and tangent indices by the two tangents.
TEST_F(BezierSplineTest, IndicesOutsideTheKnotsNameNothing) {
    BezierSpline spline;
    spline.SetAuto(false);
    Build(spline, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true);
    spline.SetKnotTangent(0, 1, Vector3(5, 5, 5));
    EXPECT_EQ(spline.GetKnotTangent(0, 1), Vector3(5, 5, 5));
    for (int index : {3, 4, -1, 1000}) {
        EXPECT_EQ(spline.GetKnotPosition(index), Vector3::ZERO) << index;
        spline.SetKnotPosition(index, Vector3(9, 9, 9));
    }
    spline.SetKnotTangent(0, 2, Vector3(9, 9, 9));
    spline.SetKnotTangent(0, -1, Vector3(9, 9, 9));
    EXPECT_EQ(spline.GetKnotTangent(0, 2), Vector3::ZERO);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(spline.GetKnotPosition(i), Vector3(static_cast<float>(i + 1), 0, 0));
        EXPECT_NE(spline.GetKnotTangent(i, 0), Vector3(9, 9, 9));
    }
}

TEST_F(BezierSplineTest, RemovingTheFirstKnotOfAClosedTriangleLeavesAClosedPair) {
    BezierSpline spline;
    Build(spline, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}}, true);
    spline.RemoveKnotAtIndex(0);
    ASSERT_EQ(spline.GetNumKnots(), 2);
    EXPECT_TRUE(spline.IsClosed());
    Reports();
    spline.ComputeAll();
    // Two segments there and back: the loop is closed.
    EXPECT_NEAR(spline.GetLength(), 6.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(spline.GetPosition(4.5f), Vector3(4, 0, 1.5f), 1e-4f));
    EXPECT_TRUE(VectorNear(spline.GetPosition(6.5f), spline.GetPosition(0.5f), 1e-4f));
    // Removing the last knot of a closed pair keeps the remaining knot linked to itself.
    spline.RemoveKnotAtIndex(1);
    spline.ComputeAll();
    EXPECT_EQ(spline.GetLength(), 0.0f);
    EXPECT_EQ(spline.GetPosition(3), Vector3(4, 0, 0));
}

TEST_F(BezierSplineTest, OpeningAndClosingRelinksTheEnds) {
    BezierSpline spline;
    BuildSquare(spline);
    spline.SetClosed(false);
    spline.ComputeAll();
    EXPECT_NEAR(spline.GetLength(), 7.5f, 1e-5f);
    EXPECT_TRUE(VectorNear(spline.GetPosition(9), Vector3(0, 0, 2.5f), 1e-5f));  // clamped at the end
    spline.SetClosed(true);
    spline.ComputeAll();
    EXPECT_NEAR(spline.GetLength(), 10.0f, 1e-5f);
}

TEST_F(BezierSplineTest, ClosestPointsAlongTheChords) {
    BezierSpline straight;
    Build(straight, {{0, 0, 0}, {3, 0, 0}});
    float distance = 0;
    EXPECT_NEAR(straight.GetClosestPoint(distance, Vector3(1, 2, 0)), 1.0f, 0.01f);
    EXPECT_NEAR(distance, 2.0f, 1e-3f);
    // Before the start: the start.
    EXPECT_EQ(straight.GetClosestPoint(distance, Vector3(-2, 0, 0)), 0.0f);
    EXPECT_NEAR(distance, 2.0f, 1e-5f);
    // On a later segment the lengths before it are added.
    BezierSpline bent;
    Build(bent, {{0, 0, 0}, {3, 0, 0}, {3, 0, 4}});
    const float along = bent.GetClosestPoint(Vector3(5, 0, 2));
    EXPECT_GT(along, bent.GetLength() - 4.0f);
    EXPECT_LT(along, bent.GetLength());
    // A closed spline also tries its closing segment; the point is found at
    // the projection on the chord (here its middle).
    BezierSpline square;
    BuildSquare(square);
    EXPECT_NEAR(square.GetClosestPoint(distance, Vector3(-1, 0, 1.25f)), 8.75f, 1e-4f);
    EXPECT_NEAR(distance, 1.0f, 1e-5f);
}

TEST_F(BezierSplineTest, AssignmentCopiesDeeply) {
    BezierSpline source;
    source.SetAutoSmooth(0.2f);
    Build(source, {{0, 0, 0}, {5, 0, 0}, {5, 0, 5}}, true);
    source.SetName("source");
    BezierSpline copy;
    Build(copy, {{9, 9, 9}});
    copy = source;
    EXPECT_EQ(copy.GetNumKnots(), 3);
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(copy.GetAutoSmooth(), 0.2f);
    EXPECT_EQ(copy.GetLength(), source.GetLength());
    EXPECT_EQ(copy.GetName(), nullptr);  // the name stays the copy's own
    for (float s = 0.0f; s < 30.0f; s += 1.7f) {
        EXPECT_EQ(copy.GetPosition(s), source.GetPosition(s)) << s;
    }
    source.SetKnotPosition(1, Vector3(-5, 0, 0));
    source.RemoveKnotAtIndex(2);
    EXPECT_EQ(copy.GetKnotPosition(1), Vector3(5, 0, 0));
    EXPECT_EQ(copy.GetKnotPosition(2), Vector3(5, 0, 5));
    copy = copy;
    EXPECT_EQ(copy.GetNumKnots(), 3);
}

// ---- Settings --------------------------------------------------------------

TEST_F(BezierSplineTest, ReadFromSettingsWithAutomaticTangents) {
    BezierSpline spline;
    Build(spline, {{7, 7, 7}, {8, 8, 8}, {9, 9, 9}});
    ASSERT_TRUE(Read(spline, TWO_KNOTS));
    ASSERT_EQ(spline.GetNumKnots(), 2);  // the old knots are gone
    EXPECT_NEAR(spline.GetLength(), 3.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(spline.GetPosition(1.5f), Vector3(1.5f, 0, 0), 1e-5f));
    // Automatic tangents replace the stored ones.
    EXPECT_TRUE(VectorNear(spline.GetKnotTangent(0, 1), Vector3(0.99f, 0, 0), 1e-6f));
    EXPECT_EQ(Reports(), "");
}

TEST_F(BezierSplineTest, ReadWithoutAutomaticTangentsKeepsTheStoredOnes) {
    std::string text = TWO_KNOTS;
    text.replace(text.find("\"Is Auto?\" 1"), 12, "\"Is Auto?\" 0");
    BezierSpline spline;
    ASSERT_TRUE(Read(spline, text));
    EXPECT_FALSE(spline.IsAuto());
    EXPECT_EQ(spline.GetKnotTangent(0, 1), Vector3(5, 5, 5));
    EXPECT_GT(spline.GetLength(), 3.0f);  // bent by the stored tangent
}

TEST_F(BezierSplineTest, AClosedSplineReadFromSettingsWraps) {
    std::string text = TWO_KNOTS;
    text.replace(text.find("\"Is Closed?\" 0"), 14, "\"Is Closed?\" 1");
    BezierSpline spline;
    ASSERT_TRUE(Read(spline, text));
    EXPECT_TRUE(spline.IsClosed());
    EXPECT_NEAR(spline.GetLength(), 6.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(spline.GetPosition(7), spline.GetPosition(1), 1e-5f));
}

TEST_F(BezierSplineTest, WrittenSettingsReadBackTheSameSpline) {
    BezierSpline source;
    source.SetAuto(false);
    source.SetAutoSmooth(0.25f);
    Build(source, {{0, 0, 0}, {10, 1, 0}, {10, 2, 10}}, true);
    source.SetKnotTangent(1, 0, Vector3(-2, 0, -1));
    source.SetKnotTangent(1, 1, Vector3(2, 0, 1));
    source.ComputeAll();
    const std::string text = Write(source, "Track");
    EXPECT_NE(text.find("[Bezier Spline] \"Track\""), std::string::npos);
    EXPECT_NE(text.find("\"Knot 2: Post-tangent\""), std::string::npos);
    BezierSpline copy;
    ASSERT_TRUE(Read(copy, text, "Track"));
    EXPECT_EQ(copy.GetNumKnots(), 3);
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_FALSE(copy.IsAuto());
    EXPECT_FLOAT_EQ(copy.GetAutoSmooth(), 0.25f);
    EXPECT_NEAR(copy.GetLength(), source.GetLength(), 1e-3f);
    for (float s = 0.0f; s < 40.0f; s += 3.1f) {
        EXPECT_TRUE(VectorNear(copy.GetPosition(s), source.GetPosition(s), 1e-3f)) << s;
    }
}

struct BadSettingsCase {
    const char* name;
    const char* text;
    int knots;            // the knots read
    Vector3 knot0;        // the first knot's position, when there is one
    const char* warning;  // a warning expected in the output, or null
};

class BezierSplineBadSettingsTest : public BezierSplineTest, public ::testing::WithParamInterface<BadSettingsCase> {};

const BadSettingsCase BAD_SETTINGS[] = {
    {"NegativeCount",
     "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" -3\n\"Knot 0: Position\" 1 2 3\n}\n",
     0,
     {0, 0, 0},
     "knot count -3 is negative"},
    {"HugeCount",
     "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" 2147483647\n\"Knot 0: Position\" 1 2 3\n}\n",
     BezierSpline::MAX_KNOTS,
     {1, 2, 3},
     "knot count 2147483647 is more than 1024"},
    {"CountWrappingNegative",
     "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" 4294967295\n}\n",
     0,
     {0, 0, 0},
     "is negative"},
    {"MissingCount",
     "[Bezier Spline] \"Path\"\n{\n\"Is Closed?\" 1\n\"Knot 0: Position\" 1 2 3\n}\n",
     0,
     {0, 0, 0},
     nullptr},
    {"CountNotANumber", "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" many\n}\n", 0, {0, 0, 0}, nullptr},
    {"MoreKnotsCountedThanGiven",
     "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" 3\n\"Knot 0: Position\" 1 2 3\n}\n",
     3,
     {1, 2, 3},
     nullptr},
    {"PositionNotANumber",
     "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" 1\n\"Knot 0: Position\" x y z\n}\n",
     1,
     {0, 0, 0},
     nullptr},
    {"PositionMissingNumbers",
     "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" 1\n\"Knot 0: Position\" 4 5\n}\n",
     1,
     {4, 5, 0},
     nullptr},
    {"PositionOverflowing",
     "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" 2\n\"Knot 0: Position\" 1e99 2 3\n"
     "\"Knot 1: Position\" 1 0 0\n}\n",
     2,
     {0, 0, 0},
     "\"Knot 0: Position\" is not a finite vector"},
    {"SmoothOverflowing",
     "[Bezier Spline] \"Path\"\n{\n\"Number of Knots\" 2\n\"Auto Smooth\" -1e80\n\"Knot 0: Position\" 1 0 0\n"
     "\"Knot 1: Position\" 4 0 0\n}\n",
     2,
     {1, 0, 0},
     "\"Auto Smooth\" is not a finite number"},
    {"MissingSection", "[Other] \"Path\"\n{\n\"Number of Knots\" 2\n}\n", 0, {0, 0, 0}, nullptr},
    {"Empty", "", 0, {0, 0, 0}, nullptr},
};

// The count is capped, nothing read is trusted to be finite, and whatever is
// read evaluates without NaN and without an endless walk.
TEST_P(BezierSplineBadSettingsTest, ReadsWhatItCanSafely) {
    const BadSettingsCase& c = GetParam();
    BezierSpline spline;
    Build(spline, {{9, 9, 9}, {8, 8, 8}});
    Read(spline, c.text);
    const std::string reports = Reports();
    ASSERT_EQ(spline.GetNumKnots(), c.knots);
    if (c.knots > 0) {
        EXPECT_EQ(spline.GetKnotPosition(0), c.knot0);
    }
    if (c.warning) {
        EXPECT_NE(reports.find(c.warning), std::string::npos) << reports;
    }
    EXPECT_TRUE(std::isfinite(spline.GetLength()));
    EXPECT_TRUE(std::isfinite(spline.GetAutoSmooth()));
    for (float s : {-1.0f, 0.0f, 0.5f, 3.0f, 1e6f}) {
        EXPECT_TRUE(IsFinite(spline.GetPosition(s))) << s;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, BezierSplineBadSettingsTest, ::testing::ValuesIn(BAD_SETTINGS),
                         [](const ::testing::TestParamInfo<BadSettingsCase>& info) { return info.param.name; });
