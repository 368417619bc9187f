/*
 * Tests small value types. Color is checked for its clamping and its alpha flag, FRect and IRect
 * for intersection and containment, and ReferencedObject for reference counting. The IPositionable
 * and IScalable interfaces are tested through a local class that implements both. Integer color
 * components are scaled from 0..255 to 0..1, and hasAlpha records whether an alpha was supplied.
 */
#include <gtest/gtest.h>

#include "Library/Base/IPositionable.h"
#include "Library/Base/IScalable.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/SmartPtr/ReferencedObject.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

namespace {

// Checks all four components and the flag together, so each case fits on one line.
void ExpectColor(const Color& color, float r, float g, float b, float a, bool hasAlpha) {
    EXPECT_FLOAT_EQ(color.red, r);
    EXPECT_FLOAT_EQ(color.green, g);
    EXPECT_FLOAT_EQ(color.blue, b);
    EXPECT_FLOAT_EQ(color.alpha, a);
    EXPECT_EQ(color.hasAlpha, hasAlpha);
}

}  // namespace

TEST(ColorTest, ConstructorsClampAndFlagTheAlpha) {
    ExpectColor(Color(), 0, 0, 0, 1, false);
    // Integer components are clamped to 0..255 and divided by 255, so 300 gives 1, -5 gives 0, and
    // 128 gives 128/255.
    ExpectColor(Color(300, -5, 128), 1, 0, 128.0f / 255.0f, 1, false);
    ExpectColor(Color(0, 255, 51, 102), 0, 1, 0.2f, 0.4f, true);
    ExpectColor(Color(1.5f, -0.5f, 0.25f), 1, 0, 0.25f, 1, false);
    // Float components are clamped to 0..1 as well, including the alpha of 2.0.
    ExpectColor(Color(0.1f, 0.2f, 0.3f, 2.0f), 0.1f, 0.2f, 0.3f, 1, true);
    ExpectColor(Color::WHITE, 1, 1, 1, 1, true);
    ExpectColor(Color::MAGENTA, 1, 0, 1, 1, true);
    ExpectColor(Color::CYAN, 0, 1, 1, 1, true);
}

TEST(ColorTest, SettersKeepOrRaiseTheFlagAsNamed) {
    Color color(0.5f, 0.5f, 0.5f);
    color.SetAlpha(1.5f);
    // The float SetAlpha stores the value unclamped and raises the flag, while the integer form
    // turns 510 into 1.
    ExpectColor(color, 0.5f, 0.5f, 0.5f, 1.5f, true);  // not clamped
    color.SetAlpha(510);
    EXPECT_FLOAT_EQ(color.alpha, 1.0f);
    color.DisableAlpha();
    // DisableAlpha clears the flag, and the three-value float Set leaves it down while clamping
    // 2.0 and -1.0.
    color.Set(2.0f, 0.0f, -1.0f);
    ExpectColor(color, 1, 0, 0, 1, false);
    color.Set(0, 0, 255, 0);
    ExpectColor(color, 0, 0, 1, 0, true);
    color.Set(255, 255, 255);
    // The three-value integer Set keeps the earlier alpha of 0 and the raised flag.
    ExpectColor(color, 1, 1, 1, 0, true);
    color.Set(0.0f, 0.0f, 0.0f, 0.5f);
    ExpectColor(color, 0, 0, 0, 0.5f, true);
    EXPECT_TRUE(color.HasAlpha());
}

TEST(ColorTest, ArithmeticClampsEveryComponent) {
    // The binary operators clamp each component to 0..1 and return a color with the flag down,
    // while += and -= keep the left side's flag.
    ExpectColor(Color::WHITE + Color::WHITE, 1, 1, 1, 1, false);
    ExpectColor(Color::WHITE - Color::WHITE, 0, 0, 0, 0, false);
    // 0.6 * 2 and 0.8 * 2 both exceed 1, so blue and alpha are clamped to 1.
    ExpectColor(Color(0.2f, 0.4f, 0.6f, 0.8f) * 2.0f, 0.4f, 0.8f, 1, 1, false);
    Color sum(0.5f, 0.5f, 0.5f, 0.5f);
    sum += Color(0.75f, 0.25f, 0.0f, 0.0f);
    ExpectColor(sum, 1, 0.75f, 0.5f, 0.5f, true);
    sum -= Color::WHITE;
    ExpectColor(sum, 0, 0, 0, 0, true);
    // At 0.25 the result takes a quarter of the first color and three quarters of the second,
    // giving red 0.25 and blue 0.75.
    ExpectColor(Color::AlphaBlend(Color::RED, Color::BLUE, 0.25f), 0.25f, 0, 0.75f, 1, true);
    const Color grey(0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(grey.GetLuma(), 0.5f, 1e-6f);
    EXPECT_NEAR(grey.GetLuminance(), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(Color(0.3f, 0.6f, 0.9f).GetAverage(), 0.6f);
}

TEST(RectTest, OverlapsAndPoints) {
    const FRect a(0, 0, 10, 10);
    // Rectangles that meet along x = 10 give a zero-width strip on the shared edge.
    FRect touching = FRect::Intersection(a, FRect(10, 0, 10, 10));
    EXPECT_FLOAT_EQ(touching.x, 10.0f);
    EXPECT_FLOAT_EQ(touching.width, 0.0f);
    EXPECT_FLOAT_EQ(touching.height, 10.0f);
    const FRect apart = FRect::Intersection(a, FRect(11, 0, 10, 10));
    // Disjoint rectangles give zero in all four fields, and the sum checks them all at once.
    EXPECT_FLOAT_EQ(apart.x + apart.y + apart.width + apart.height, 0.0f);
    // x runs over 2..12 and 5..9, and y over 3..13 and 1..5, leaving x 5, y 3, width 4 and height
    // 2.
    const FRect overlap = FRect::Intersection(FRect(2, 3, 10, 10), FRect(5, 1, 4, 4));
    EXPECT_FLOAT_EQ(overlap.x, 5.0f);
    EXPECT_FLOAT_EQ(overlap.y, 3.0f);
    EXPECT_FLOAT_EQ(overlap.width, 4.0f);
    EXPECT_FLOAT_EQ(overlap.height, 2.0f);
    EXPECT_TRUE(a.Intersection(10.0f, 10.0f));  // the far edges are inside
    EXPECT_FALSE(a.Intersection(10.01f, 5.0f));
    EXPECT_TRUE(a.Contains(FRect(0, 0, 10, 10)));
    EXPECT_FALSE(a.Contains(FRect(1, 1, 10, 1)));
    const FRect fromVectors(Vector2(1, 2), Vector2(3, 4));
    // The vectors give x, y and then width, height, and weighting them by 1, 10, 100 and 1000
    // checks all four in one value.
    EXPECT_FLOAT_EQ(fromVectors.x + fromVectors.y * 10 + fromVectors.width * 100 + fromVectors.height * 1000, 4321.0f);

    const IRect i = IRect::Intersection(IRect(0, 0, 10, 10), IRect(10, 5, 3, 3));
    EXPECT_EQ(i.x, 10);
    EXPECT_EQ(i.width, 0);
    EXPECT_EQ(i.y, 5);
    EXPECT_EQ(i.height, 3);
    const IRect none = IRect::Intersection(IRect(0, 0, 10, 10), IRect(0, 11, 3, 3));
    EXPECT_EQ(none.x + none.y + none.width + none.height, 0);
    // Integer rectangles count their far edge as inside too, so 4 lies within 0..4.
    EXPECT_TRUE(IRect(0, 0, 4, 4).Intersection(4, 0));
    EXPECT_FALSE(IRect(0, 0, 4, 4).Intersection(-1, 0));
}

namespace {

// Counts how often a Counted is destroyed, and the test that reads it resets it first.
int deletions = 0;

class Counted : public ReferencedObject {
public:
    ~Counted() override { ++deletions; }
};

class Placed : public IPositionable, public IScalable {
public:
    const Matrix4& GetMatrix() const override { return matrix; }
    void SetMatrix(const Matrix4& m) override { matrix = m; }
    void SetScaling(const Vector3& s) override { scaling = s; }
    const Vector3& GetScaling() const override { return scaling; }

private:
    Matrix4 matrix;
    Vector3 scaling{1, 1, 1};
};

}  // namespace

TEST(ReferencedObjectTest, TheLastReleaseDeletes) {
    deletions = 0;
    Counted* once = new Counted;
    // A new object starts with one reference, so a single Release deletes it.
    EXPECT_EQ(once->GetReferenceCount(), 1);
    once->Release();
    EXPECT_EQ(deletions, 1);
    Counted* shared = new Counted;
    shared->AddRef();
    shared->Release();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    shared->Release();
    EXPECT_EQ(deletions, 2);
}

TEST(InterfacesTest, PositionAndScaleThroughTheInterfaces) {
    Placed placed;
    IPositionable* positionable = &placed;
    IScalable* scalable = &placed;
    positionable->SetMatrix(Matrix4::CreateTranslation(1, 2, 3));
    // Entry 13 of the translation matrix holds the y offset, 2.
    EXPECT_FLOAT_EQ(positionable->GetMatrix().entry[13], 2.0f);
    scalable->SetScaling(Vector3(2, 3, 4));
    EXPECT_FLOAT_EQ(scalable->GetScaling().z, 4.0f);
}
