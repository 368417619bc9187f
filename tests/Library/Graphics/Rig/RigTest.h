#pragma once
// Fixture of the model scene's tests: a disc of the test's own with the
// shortcuts "<CP>" (common) and "<PP>" (wii), the graphics manager started,
// the model runtime's host initialised, and the runtime's hooks put back
// afterwards. Files come from the sample disc or from the model-file builder.

#include <string>
#include <vector>

#include "Console/Host/GXHost.h"
#include "DiscTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/VertexUnit.h"
#include "ModelRuntime/FileReader.h"
#include "ModelRuntime/Log.h"
#include "ModelRuntime/Memory.h"
#include "ProgressCounter.h"
#include "SampleDiscFiles.h"
#include "tools/writers/ModelFileBuilder.h"

class RigTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Files()->SetShortcut("<CP>", "common");
        Files()->SetShortcut("<PP>", "wii");
        GraphicsManager::Instance()->Init(nullptr);
        Scene()->Init();
        Reports();
    }
    void TearDown() override {
        Scene()->Exit();  // before the texture and graphics managers go
        DiscTest::TearDown();
        rig::ResetLog();
        rig::ResetAllocator();
        rig::ResetFileReaders();
    }

    static Rig* Scene() { return Rig::Instance(); }

    void CopySampleFigure() {
        for (const char* folder : {"common/models", "common/animations", "common/models_textures"}) {
            CopySampleDiscFolder(disc, folder);
        }
    }

    // Writes a described file onto the disc in this host's format.
    void Put(const std::string& path, const rigw::ModelFileDescription& description) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(rigw::MakeModelFile(description, rigw::ModelFileOptions(), bytes));
        disc.Write(path, bytes);
    }

    static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // A position array of the processor (a vertex unit's buffer) and its stride.
    struct DrawnArray {
        const void* positions = nullptr;
        u32 stride = 0;
    };
    // Empties the graphics log and the draws; answers the array in effect.
    static DrawnArray ClearGraphicsRecords() {
        HostGXClearLog();
        HostGXClearDraws();
        const HostGXArray& array = HostGXGetState().arrays[GX_VA_POS];
        return {array.base, array.stride};
    }
    // The mesh of the model whose vertex unit the array is, -1 for none.
    static int MeshDrawnFrom(const Model& model, const DrawnArray& array) {
        for (int i = 0; i < model.GetMeshCount(); ++i) {
            const Mesh* mesh = model.GetMesh(i);
            if (mesh && mesh->GetVertexUnit() && mesh->GetVertexUnit()->GetHandleForBuffer(0) == array.positions) {
                return i;
            }
        }
        return -1;
    }
    // The position array of each draw since the records were cleared, when
    // `current` was in effect.
    static std::vector<DrawnArray> DrawnPositionArrays(DrawnArray current) {
        std::vector<DrawnArray> result;
        for (const HostGXRecord& record : HostGXGetLog()) {
            if (record.call == HOST_GX_GXSetArray && record.Int(0) == GX_VA_POS) {
                current = {record.Pointer(1), static_cast<u32>(record.args[2])};
            } else if (record.call == HOST_GX_GXCallDisplayList || record.call == HOST_GX_GXBegin) {
                result.push_back(current);
            }
        }
        return result;
    }

    ProgressCounter progress;
};

// The avatar's files on the sample disc.
inline constexpr const char* FIGURE_FILE = "<CP>/models/MainCharacter_Male_Outdoor.rig";
inline constexpr const char* FIGURE_NAME = "MainCharacter_Male_RigRootBone";
inline constexpr const char* IDLE_FILE = "<CP>/animations/MainCharacter_Male_Animation_Idle.rig";
inline constexpr const char* WALK_FILE = "<CP>/animations/MainCharacter_Male_Animation_Walk_Loop.rig";
inline constexpr const char* JOG_FILE = "<CP>/animations/MainCharacter_Male_Animation_Jog_Loop.rig";
