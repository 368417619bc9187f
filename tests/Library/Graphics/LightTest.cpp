/*
 * Tests Light: its defaults, that every setter stores its value and marks the light dirty, and how
 * SetDirection rewrites the placement matrix. It also covers the settings text written by
 * WriteSettings and read back by ReadSettings, where the keys written depend on the light type.
 * Lights made by the game element factory are checked as well. The last tests feed damaged text
 * and check which fields the read still changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "HostTest.h"
#include "Library/Base/Factory.h"
#include "Library/GameElements/GameElementBase.h"
#include "Library/Graphics/Light.h"
#include "Library/Math/MathUtil.h"
#include "MathExpect.h"
#include "SettingsText.h"

namespace {

class LightTest : public HostTest {};

// Exact equality on all four channels; the round trip test relies on the text keeping colour
// floats unchanged.
bool Same(const Color& a, const Color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

TEST_F(LightTest, ANewLightIsADisabledWhiteDirectionalLight) {
    Light light;
    EXPECT_TRUE(light.dirty);
    EXPECT_FALSE(light.IsEnabled());
    EXPECT_EQ(light.GetType(), Light::LIGHTTYPE_DIRECTIONAL);
    EXPECT_EQ(light.attenuation, Vector3(1, 0, 0));
    EXPECT_EQ(light.maxRange, 100.0f);
    // The default outer angle is a right angle (PI / 2) and the inner angle is zero.
    EXPECT_EQ(light.outerAngle, Math::PI / 2.0f);
    EXPECT_EQ(light.innerAngle, 0.0f);
    EXPECT_EQ(light.fallOff, 1.0f);
    EXPECT_TRUE(Same(light.GetAmbient(), Color(0.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(Same(light.GetDiffuse(), Color::WHITE));
    EXPECT_TRUE(Same(light.GetSpecular(), Color::BLACK));
    EXPECT_TRUE(light.GetMatrix().IsIdentity());
}

// One row of the setter table: name titles the test, set calls one setter, and stored checks the
// field that setter should change.
struct SetterCase {
    const char* name;
    std::function<void(Light&)> set;
    std::function<bool(const Light&)> stored;
};

// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const SetterCase& c, std::ostream* out) { *out << c.name; }

class LightSetterTest : public HostTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(LightSetterTest, EverySetterStoresAndMarksDirty) {
    Light light;
    // Dirty is cleared first, so the later check shows the setter itself set it.
    light.dirty = false;
    GetParam().set(light);
    EXPECT_TRUE(light.dirty);
    EXPECT_TRUE(GetParam().stored(light));
}

// Its channels all differ from one another and from every default colour, so a stored TINT cannot
// be mistaken for a default.
const Color TINT(0.25f, 0.5f, 0.75f, 1.0f);

// SetDirection has no field of its own, so its check reads the direction back from the matrix.
INSTANTIATE_TEST_SUITE_P(
    Setters, LightSetterTest,
    ::testing::Values(
        SetterCase{"Enable", [](Light& l) { l.Enable(true); }, [](const Light& l) { return l.enabled; }},
        SetterCase{"SetType", [](Light& l) { l.SetType(Light::LIGHTTYPE_SPOT); },
                   [](const Light& l) { return l.type == Light::LIGHTTYPE_SPOT; }},
        SetterCase{"SetDiffuse", [](Light& l) { l.SetDiffuse(TINT); },
                   [](const Light& l) { return Same(l.diffuse, TINT); }},
        SetterCase{"SetAmbient", [](Light& l) { l.SetAmbient(TINT); },
                   [](const Light& l) { return Same(l.ambient, TINT); }},
        SetterCase{"SetSpecular", [](Light& l) { l.SetSpecular(TINT); },
                   [](const Light& l) { return Same(l.specular, TINT); }},
        SetterCase{"SetAttenuation", [](Light& l) { l.SetAttenuation(Vector3(0, 1, 2)); },
                   [](const Light& l) { return l.attenuation == Vector3(0, 1, 2); }},
        SetterCase{"SetRange", [](Light& l) { l.SetRange(12.0f); },
                   [](const Light& l) { return l.maxRange == 12.0f; }},
        SetterCase{"SetOuterAngle", [](Light& l) { l.SetOuterAngle(0.5f); },
                   [](const Light& l) { return l.outerAngle == 0.5f; }},
        SetterCase{"SetInnerAngle", [](Light& l) { l.SetInnerAngle(0.25f); },
                   [](const Light& l) { return l.innerAngle == 0.25f; }},
        SetterCase{"SetFallOff", [](Light& l) { l.SetFallOff(2.0f); },
                   [](const Light& l) { return l.fallOff == 2.0f; }},
        SetterCase{"SetDirection", [](Light& l) { l.SetDirection(Vector3(1, 0, 0)); },
                   [](const Light& l) { return l.GetMatrix().GetDir() == Vector3(1, 0, 0); }}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return info.param.name; });

// The matrix is a placement, as the render device reads it: the look row is
// the direction and the translation the position, also when turned twice.
TEST_F(LightTest, SetDirectionKeepsThePosition) {
    // The translation (3, 4, 5) is set first, so the test can show that turning the light leaves
    // it in place.
    Light light;
    light.SetMatrix(Matrix4::CreateTranslation(3, 4, 5));
    Vector3 direction(1, -1, 0);
    // The direction (1, -1, 0) is stored normalized, and the inverse of the matrix equals a
    // look-direction view built from the same position with Y as up.
    light.SetDirection(direction);
    direction.Normalize();
    const Matrix4& m = light.GetMatrix();
    EXPECT_EQ(m.GetTranslation(), Vector3(3, 4, 5));
    EXPECT_TRUE(VectorNear(m.GetDir(), direction, 1e-6f));
    EXPECT_TRUE(MatrixNear(m.Inverse(), Matrix4::CreateLookDir(Vector3(3, 4, 5), direction, Vector3::Y_AXIS), 1e-5f));
    // A longer vector (0, 0, -2) is normalized to (0, 0, -1), and for this horizontal direction
    // the up row comes back as +Y.
    light.SetDirection(Vector3(0, 0, -2));
    EXPECT_EQ(light.GetMatrix().GetTranslation(), Vector3(3, 4, 5));
    EXPECT_TRUE(VectorNear(light.GetMatrix().GetDir(), Vector3(0, 0, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(light.GetMatrix().GetUp(), Vector3(0, 1, 0), 1e-6f));
}

// keys is the list of keys expected in the written text, one per line in write order.
struct TypeKeysCase {
    const char* name;
    Light::LightType type;
    const char* keys;
};

void PrintTo(const TypeKeysCase& c, std::ostream* out) { *out << c.name; }

class LightKeysTest : public HostTest, public ::testing::WithParamInterface<TypeKeysCase> {};

TEST_P(LightKeysTest, TheTypeDecidesTheKeys) {
    Light light;
    light.SetType(GetParam().type);
    // Dirty is cleared so the final check shows it was set again during WriteSettings.
    light.dirty = false;
    const std::string text = WriteSettings(light, "Sun");
    // rfind at position 0 only matches at the start, so this checks the text opens with the
    // section header and the name.
    EXPECT_EQ(text.rfind("[Light] \"Sun\"\n{\n", 0), 0u) << text;
    EXPECT_EQ(KeysOf(text), GetParam().keys);
    EXPECT_TRUE(light.dirty);
}

// Only the keys a type uses are written. A directional light has seven, a point light adds
// Attenuation, and a spot light also adds the two angles and FallOff.
INSTANTIATE_TEST_SUITE_P(
    Types, LightKeysTest,
    ::testing::Values(TypeKeysCase{"Directional", Light::LIGHTTYPE_DIRECTIONAL,
                                   "Enabled\nType\nMatrix\nAmbient\nDiffuse\nSpecular\nRange\n"},
                      TypeKeysCase{"Point", Light::LIGHTTYPE_POINT,
                                   "Enabled\nType\nMatrix\nAmbient\nDiffuse\nSpecular\nRange\nAttenuation\n"},
                      TypeKeysCase{"Spot", Light::LIGHTTYPE_SPOT,
                                   "Enabled\nType\nMatrix\nAmbient\nDiffuse\nSpecular\nRange\nAttenuation\n"
                                   "OuterAngle\nInnerAngle\nFallOff\n"}),
    [](const ::testing::TestParamInfo<TypeKeysCase>& info) { return info.param.name; });

TEST_F(LightTest, ASpotLightReadsBackWhole) {
    Light source;
    source.Enable(true);
    source.SetType(Light::LIGHTTYPE_SPOT);
    // Combining a rotation with a translation fills both the turning rows and the position, so the
    // whole matrix is tested by the read.
    source.SetMatrix(Matrix4::CreateRotationY(0.5f) * Matrix4::CreateTranslation(1, 2, 3));
    source.SetAmbient(Color(0.1f, 0.2f, 0.3f, 1.0f));
    source.SetDiffuse(Color(0.9f, 0.8f, 0.7f, 0.5f));
    source.SetSpecular(Color(0.5f, 0.5f, 0.5f, 1.0f));
    source.SetRange(40.0f);
    source.SetAttenuation(Vector3(0.5f, 0.25f, 0.125f));
    source.SetOuterAngle(0.75f);
    source.SetInnerAngle(0.5f);
    source.SetFallOff(3.0f);

    Light read;
    // Dirty is cleared so the read has to set it.
    read.dirty = false;
    ASSERT_TRUE(ReadSettings(read, WriteSettings(source, "Lamp"), "Lamp"));
    EXPECT_TRUE(read.dirty);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.type, Light::LIGHTTYPE_SPOT);
    EXPECT_TRUE(MatrixNear(read.GetMatrix(), source.GetMatrix(), 1e-6f));
    EXPECT_TRUE(Same(read.ambient, source.ambient));
    EXPECT_TRUE(Same(read.diffuse, source.diffuse));
    EXPECT_TRUE(Same(read.specular, source.specular));
    EXPECT_EQ(read.maxRange, 40.0f);
    EXPECT_EQ(read.attenuation, source.attenuation);
    EXPECT_EQ(read.outerAngle, 0.75f);
    EXPECT_EQ(read.innerAngle, 0.5f);
    EXPECT_EQ(read.fallOff, 3.0f);
}

// Level files create lights by class name.
TEST_F(LightTest, TheGameElementFactoryMakesLights) {
    // The factory returns the base type, and the dynamic_cast proves the object made from the name
    // "Light" really is a Light.
    std::unique_ptr<GameElementBase> element(
        GenericFactory<GameElementBase>::Instance().Create(String("Light"), false));
    ASSERT_NE(element, nullptr);
    Light* light = dynamic_cast<Light*>(element.get());
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->enabled);
    // Type 1 is LIGHTTYPE_POINT, as the check below shows; keys missing from the text keep their
    // defaults.
    ASSERT_TRUE(ReadSettings(*light, "[Light] \"Sun\"\n{\n\"Enabled\" 1\n\"Type\" 1\n\"Attenuation\" 2 3 4\n}\n",
                             "Sun"));
    EXPECT_TRUE(light->enabled);
    EXPECT_EQ(light->type, Light::LIGHTTYPE_POINT);
    EXPECT_EQ(light->attenuation, Vector3(2, 3, 4));
}

// ---- Damaged settings ------------------------------------------------------

TEST_F(LightTest, AnUnknownTypeIsRefused) {
    Light light;
    light.SetType(Light::LIGHTTYPE_POINT);
    // Draining the reports here means the later search only sees what this read produced.
    Reports();
    // An unknown type is reported and skipped while the read still succeeds and other keys such as
    // Attenuation still apply. A negative type is refused the same way.
    EXPECT_TRUE(ReadSettings(light, "[Light] \"Sun\"\n{\n\"Type\" 9\n\"Attenuation\" 2 3 4\n}\n", "Sun"));
    EXPECT_EQ(light.type, Light::LIGHTTYPE_POINT);
    EXPECT_EQ(light.attenuation, Vector3(2, 3, 4));
    EXPECT_NE(Reports().find("unknown light type 9"), std::string::npos);
    EXPECT_TRUE(ReadSettings(light, "[Light] \"Sun\"\n{\n\"Type\" -1\n}\n", "Sun"));
    EXPECT_EQ(light.type, Light::LIGHTTYPE_POINT);
}

TEST_F(LightTest, AMissingSectionOrShortEntriesKeepTheLight) {
    Light light;
    light.SetDiffuse(TINT);
    // A section with the wrong name fails the read and changes nothing. Dirty is still true from
    // SetDiffuse.
    EXPECT_FALSE(ReadSettings(light, "[Lamp] \"Sun\"\n{\n\"Enabled\" 1\n}\n", "Sun"));
    EXPECT_FALSE(light.enabled);
    EXPECT_TRUE(Same(light.diffuse, TINT));
    EXPECT_TRUE(light.dirty);

    // A Matrix entry with only three numbers overwrites just the first entries: entry 0 becomes 2
    // and entry 5 keeps its identity value 1. A Range key without a value keeps 100.
    EXPECT_TRUE(ReadSettings(light, "[Light] \"Sun\"\n{\n\"Matrix\" 2 0 0\n\"Range\"\n}\n", "Sun"));
    EXPECT_EQ(light.GetMatrix().entry[0], 2.0f);
    EXPECT_EQ(light.GetMatrix().entry[5], 1.0f);
    EXPECT_EQ(light.maxRange, 100.0f);
}

}  // namespace
