/*
 * Tests the particle-system emitters with Random seeded to a fixed value for each test. It covers
 * linear float emitters, the box, sphere and circle vector emitters, and the factories' defaults
 * and fallbacks. It also covers the Generic holders, which read and write emitters through the
 * settings text helpers. When the Type key differs from the held emitter's type, reading replaces
 * the emitter first and then applies the remaining keys to the new one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "ConsoleTest.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"
#include "Library/ParticleSystem/Emitter/FloatEmitter.h"
#include "Library/ParticleSystem/Emitter/VectorEmitter.h"
#include "SettingsText.h"

namespace {

class EmitterTest : public ConsoleTest {
protected:
    // A fixed seed makes the draws repeatable from run to run.
    void SetUp() override {
        ConsoleTest::SetUp();
        Random::Seed(77);
    }
    // Reseeding to 1 means the next test does not continue this test's sequence.
    void TearDown() override {
        Random::Seed(1);
        ConsoleTest::TearDown();
    }

    static constexpr int DRAWS = 2000;
};

TEST_F(EmitterTest, LinearEmittersStayInTheirRange) {
    struct Case {
        float base, delta, low, high;
    };
    // A linear emitter draws within base ± delta: 4 ± 0.1, and π ± π, which is 0 to 2π.
    const Case cases[] = {{4.0f, 0.1f, 3.9f, 4.1f}, {Math::PI, Math::PI, 0.0f, 2.0f * Math::PI}};
    for (const Case& c : cases) {
        std::unique_ptr<FloatEmitter> emitter(FloatEmitterFactory::CreateLinearEmitter(c.base, c.delta));
        EXPECT_EQ(emitter->GetType(), 1);
        // low and high start at opposite ends, so the first draw replaces both.
        float low = c.high;
        float high = c.low;
        for (int i = 0; i < DRAWS; ++i) {
            const float value = emitter->Create();
            ASSERT_GE(value, c.low - 1e-5f);
            ASSERT_LE(value, c.high + 1e-5f);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        // The draws spread over the range, not a corner of it.
        EXPECT_LT(low, c.base - 0.9f * c.delta);
        EXPECT_GT(high, c.base + 0.9f * c.delta);
    }
}

TEST_F(EmitterTest, BoxEmitterStaysInsideItsHalfExtent) {
    // The centre is zero and the half-extent is (1,2,0), so |x| ≤ 1, |y| ≤ 2 and z is always 0.
    std::unique_ptr<VectorEmitter> box(VectorEmitterFactory::CreateBoxEmitter(Vector3(0, 0, 0), Vector3(1, 2, 0)));
    EXPECT_EQ(box->GetType(), VectorEmitter::VECTOR_EMITTER_BOX);
    for (int i = 0; i < DRAWS; ++i) {
        const Vector3 p = box->Create();
        ASSERT_LE(std::fabs(p.x), 1.0f);
        ASSERT_LE(std::fabs(p.y), 2.0f);
        ASSERT_EQ(p.z, 0.0f);
    }
}

TEST_F(EmitterTest, BoxEmitterDrawsXThenYThenZ) {
    // Three values are drawn, then the generator is reseeded. Create must use them in x, y, z
    // order, each scaled by size and added to the position.
    Random::Seed(5);
    const float sx = Random::FloatSymmetric();
    const float sy = Random::FloatSymmetric();
    const float sz = Random::FloatSymmetric();
    Random::Seed(5);
    BoxEmitter box(Vector3(1, 1, 1), Vector3(1, 10, 100));
    const Vector3 p = box.Create();
    EXPECT_FLOAT_EQ(p.x, 1 + sx);
    EXPECT_FLOAT_EQ(p.y, 1 + 10 * sy);
    EXPECT_FLOAT_EQ(p.z, 1 + 100 * sz);
}

TEST_F(EmitterTest, SphereEmitterGivesPointsOnTheSurface) {
    // Every point lies at the radius 2.5 from the centre.
    std::unique_ptr<VectorEmitter> sphere(VectorEmitterFactory::CreateSphereEmitter(Vector3(1, 2, 3), 2.5f));
    for (int i = 0; i < DRAWS; ++i) {
        const Vector3 d = sphere->Create() - Vector3(1, 2, 3);
        ASSERT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 2.5f, 1e-4f);
    }
}

TEST_F(EmitterTest, CircleEmitterKeepsToItsPlane) {
    std::unique_ptr<CircleEmitter> circle(
        static_cast<CircleEmitter*>(VectorEmitterFactory::CreateCircleEmitter(Vector3(0, 5, 0), 2.0f)));
    // The default plane 1 keeps y at the centre's 5 and puts points on x² + z² = 4.
    EXPECT_EQ(circle->plane, 1);
    for (int i = 0; i < DRAWS; ++i) {
        const Vector3 p = circle->Create();
        ASSERT_EQ(p.y, 5.0f);
        ASSERT_NEAR(p.x * p.x + p.z * p.z, 4.0f, 1e-4f);
    }
    // Plane 0 leaves x at the centre's 0, and plane 2 leaves z at 0.
    circle->plane = 0;
    EXPECT_EQ(circle->Create().x, 0.0f);
    circle->plane = 2;
    EXPECT_EQ(circle->Create().z, 0.0f);
    // An unmatched plane value returns the centre itself every time.
    circle->plane = 7;
    for (int i = 0; i < 10; ++i) {
        const Vector3 p = circle->Create();
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 5.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST_F(EmitterTest, FactoriesDefaultEachKindAndRefuseOthers) {
    // Types 0 to 3 each build with defaults whose Create returns the origin, and nothing is
    // reported.
    for (int type = 0; type < 4; ++type) {
        std::unique_ptr<VectorEmitter> emitter(
            VectorEmitterFactory::CreateEmitter(static_cast<VectorEmitter::Type>(type)));
        EXPECT_EQ(emitter->GetType(), type);
        const Vector3 p = emitter->Create();
        EXPECT_EQ(p.x * p.x + p.y * p.y + p.z * p.z, 0.0f);
    }
    EXPECT_EQ(Reports(), "");
    // Unknown type 9 reports an error and falls back to a point emitter.
    std::unique_ptr<VectorEmitter> vector(VectorEmitterFactory::CreateEmitter(static_cast<VectorEmitter::Type>(9)));
    EXPECT_EQ(vector->GetType(), VectorEmitter::VECTOR_EMITTER_POINT);
    EXPECT_NE(Reports().find("VectorEmitterFactory: illegale type (9)"), std::string::npos);
    // The float factory falls back to type 0, which produces 0, and reports -3.
    std::unique_ptr<FloatEmitter> scalar(FloatEmitterFactory::CreateEmitter(-3));
    EXPECT_EQ(scalar->GetType(), 0);
    EXPECT_EQ(scalar->Create(), 0.0f);
    EXPECT_NE(Reports().find("FloatEmitterFactory: illegale type (-3)"), std::string::npos);
}

TEST_F(EmitterTest, BoxFromTwoCorners) {
    BoxEmitter box(Vector3::ZERO, Vector3::ZERO);
    // The first corner becomes the position and the difference becomes the size: (4,6,3) - (1,2,3)
    // = (3,4,0).
    box.SetBox(Vector3(1, 2, 3), Vector3(4, 6, 3));
    EXPECT_EQ(box.position.x, 1.0f);
    EXPECT_EQ(box.size.x, 3.0f);
    EXPECT_EQ(box.size.y, 4.0f);
    EXPECT_EQ(box.size.z, 0.0f);
}

// ---- Holders read from settings --------------------------------------------

std::string FloatHolder(int type, const char* kind) {
    // Builds a settings block named "e" with a Type key followed by the given text, which may be
    // empty or a nested emitter block.
    return std::string("[Emitter] \"e\"\n{\n    \"Type\" ") + std::to_string(type) + "\n    " + kind + "\n}\n";
}

TEST_F(EmitterTest, ReadingANewTypeReplacesTheEmitterBeforeItsKeys) {
    // The holder starts with a type-0 constant emitter worth 3.
    GenericFloatEmitter holder(FloatEmitterFactory::CreateConstantEmitter(3.0f));
    FloatEmitter* before = holder.Get();
    ASSERT_TRUE(ReadSettings(
        holder, FloatHolder(1, "[Linear Emitter] \"\"\n    {\n        \"Base Value\" 4\n        \"Variance\" 0.5\n    }"),
        "e"));
    // Type 1 differs from 0, so a new emitter is made before the nested keys fill it: base 4, and
    // a variance of 0.5 stored as delta.
    ASSERT_NE(holder.Get(), before);
    ASSERT_EQ(holder->GetType(), 1);
    const LinearEmitter* linear = static_cast<const LinearEmitter*>(holder.Get());
    EXPECT_EQ(linear->baseValue, 4.0f);
    EXPECT_EQ(linear->delta, 0.5f);
}

TEST_F(EmitterTest, ReadingTheSameTypeKeepsTheEmitterAndItsValue) {
    GenericFloatEmitter holder(FloatEmitterFactory::CreateConstantEmitter(3.0f));
    FloatEmitter* before = holder.Get();
    // The same type 0 keeps the pointer and its value of 3.
    ReadSettings(holder, FloatHolder(0, ""), "e");
    EXPECT_EQ(holder.Get(), before);
    EXPECT_EQ(holder->Create(), 3.0f);
}

TEST_F(EmitterTest, AnUnknownFloatTypeLeavesAConstantZero) {
    GenericFloatEmitter holder(FloatEmitterFactory::CreateLinearEmitter(2.0f, 1.0f));
    // Unknown type 5 reports an error and leaves a constant emitter producing 0.
    ReadSettings(holder, FloatHolder(5, ""), "e");
    EXPECT_NE(Reports().find("***ERROR: FloatEmitterFactory: illegale type (5)\n"), std::string::npos);
    EXPECT_EQ(holder->GetType(), 0);
    EXPECT_EQ(holder->Create(), 0.0f);
}

TEST_F(EmitterTest, VectorHoldersRoundTripEveryKind) {
    GenericVectorEmitter source(VectorEmitterFactory::CreateCircleEmitter(Vector3(1, 2, 3), 4.0f));
    static_cast<CircleEmitter*>(source.Get())->plane = 2;
    GenericVectorEmitter target(VectorEmitterFactory::CreatePointEmitter(Vector3::ZERO));
    // KeysOf lists the written keys in order: Type first, then the circle's fields.
    const std::string text = WriteSettings(source, "e");
    EXPECT_EQ(KeysOf(text), "Type\nPosition\nradius\nplane\n");
    ReadSettings(target, text, "e");
    ASSERT_EQ(target->GetType(), VectorEmitter::VECTOR_EMITTER_CIRCLE);
    const CircleEmitter* circle = static_cast<const CircleEmitter*>(target.Get());
    EXPECT_EQ(circle->position.z, 3.0f);
    EXPECT_EQ(circle->radius, 4.0f);
    EXPECT_EQ(circle->plane, 2);

    // Each read switches the target to the source's new kind.
    source.Set(VectorEmitterFactory::CreateBoxEmitter(Vector3(1, 1, 1), Vector3(2, 3, 4)));
    ReadSettings(target, WriteSettings(source, "e"), "e");
    ASSERT_EQ(target->GetType(), VectorEmitter::VECTOR_EMITTER_BOX);
    EXPECT_EQ(static_cast<const BoxEmitter*>(target.Get())->size.z, 4.0f);

    source.Set(VectorEmitterFactory::CreateSphereEmitter(Vector3(0, 1, 0), 6.0f));
    ReadSettings(target, WriteSettings(source, "e"), "e");
    ASSERT_EQ(target->GetType(), VectorEmitter::VECTOR_EMITTER_SPHERE);
    EXPECT_EQ(static_cast<const SphereEmitter*>(target.Get())->radius, 6.0f);
}

}  // namespace
