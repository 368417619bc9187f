#pragma once
// Fixture of the terrain's tests: the model scene's fixture, with terrain
// pieces written by the terrain-piece writer into "<CP>/models" (or any
// folder), and archetypes deleted before the managers go.

#include <memory>
#include <string>
#include <vector>

#include "Library/Graphics/Rig/RigTest.h"
#include "Library/Terrain/TerrainArchetype.h"
#include "tools/writers/TerrainPiece.h"

class TerrainTest : public RigTest {
protected:
    void TearDown() override {
        archetypes.clear();
        RigTest::TearDown();
    }

    // Written into common/models as "<name>.rig".
    void PutPiece(const rigw::TerrainPieceDescription& piece) { Put("common/models/" + piece.name + ".rig", rigw::TerrainPiece(piece)); }

    // An animation file of one track group named after the piece, one track on the bone.
    void PutAnimation(const std::string& path, const char* piece, const char* bone) {
        rigw::AnimationDescription animation;
        animation.name = "wave";
        animation.trackGroups.push_back({});
        animation.trackGroups[0].name = piece;
        animation.trackGroups[0].transformTracks.push_back({});
        animation.trackGroups[0].transformTracks[0].name = bone;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(rigw::MakeAnimationFile(animation, rigw::ModelFileOptions(), bytes));
        disc.Write(path, bytes);
    }

    // Prepared from the level folder "common/levels/test" and loaded.
    TerrainArchetype* Load(const char* name) {
        TerrainArchetype* archetype = Make(name);
        EXPECT_TRUE(archetype->Prepare("<CP>/levels/test")) << name;
        archetype->Load(false);
        return archetype;
    }

    TerrainArchetype* Make(const char* name) {
        archetypes.push_back(std::make_unique<TerrainArchetype>(name, static_cast<int>(archetypes.size())));
        return archetypes.back().get();
    }

    std::vector<std::unique_ptr<TerrainArchetype>> archetypes;
};
