#pragma once
// Fixture of the sea's tests: a graphics manager to build and draw meshes, a
// camera set straight into its view and projection stacks, the generator
// back at its start afterwards (a surface draws its starting clock from it),
// and readers of the drawn mesh.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/Water/WaterSurface.h"
#include "HostTest.h"
#include "Library/Graphics/AttributeStream.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Random.h"
#include "Library/Math/Vector3.h"
#include "SettingsText.h"

class WaterTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Random::Seed(1);
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    }
    void TearDown() override {
        Random::Seed(1);
        HostTest::TearDown();
    }

    // A perspective camera at the eye looking at the point (60° vertical, 4:3).
    static void LookAt(const Vector3& eye, const Vector3& at, float nearZ = 0.5f, float farZ = 200.0f) {
        GraphicsManager* graphics = GraphicsManager::Instance();
        graphics->SetMatrix(Matrix4::CreateLookAt(eye, at, Vector3(0.0f, 1.0f, 0.0f)), MATRIXSTACK_VIEW);
        Matrix4 projection;
        projection.BuildPerspective(Math::PI / 3.0f, 4.0f / 3.0f, nearZ, farZ, true);
        graphics->SetMatrix(projection, MATRIXSTACK_PROJECTION);
    }

    // A section of the surface's settings: the keys given, then the Material
    // and Waves sub-sections with theirs.
    static std::string WaterText(const std::string& keys, const std::string& material = "",
                                 const std::string& waves = "") {
        return "[WaterSurface] \"WaterSurface\"\n{\n" + keys + "[Material] \"WaterSurface\"\n{\n" + material +
               "}\n" + waves + "}\n";
    }

    // Waves as settings text: {T, F, A, along x} each, after their count.
    static std::string WavesText(const std::vector<std::array<float, 4>>& waves) {
        std::string text = "\"Wave Count\" " + std::to_string(waves.size()) + "\n[Waves] \"WaterSurface\"\n{\n";
        for (const auto& wave : waves) {
            text += "\"T\" " + std::to_string(wave[0]) + "\n\"F\" " + std::to_string(wave[1]) + "\n\"A\" " +
                    std::to_string(wave[2]) + "\n\"X direction wave\" " + (wave[3] != 0.0f ? "1" : "0") + "\n";
        }
        return text + "}\n";
    }

    static std::vector<WaterSurface::Vertex> MeshVertices(const Mesh& mesh) {
        VertexUnit* unit = mesh.GetVertexUnit();
        std::vector<WaterSurface::Vertex> out(static_cast<size_t>(unit->GetSize()));
        unit->Lock(0, 0, -1, LOCKFLAG_READONLY);
        const auto* data = static_cast<const WaterSurface::Vertex*>(unit->GetLockedData());
        out.assign(data, data + unit->GetSize());
        unit->Unlock();
        return out;
    }

    static std::vector<uint32_t> MeshIndices(const Mesh& mesh) {
        AttributeStream* stream = mesh.GetIndexStream();
        std::vector<uint32_t> out(static_cast<size_t>(stream->GetSize()));
        stream->Extract(out.data(), AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0), 0, -1);
        return out;
    }
};
