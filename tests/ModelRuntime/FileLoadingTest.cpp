#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelRuntime/Curve.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/FileReader.h"
#include "RigFiles.h"
#include "RuntimeTest.h"
#include "SampleRigTree.h"

namespace {

class FileLoadingTest : public RuntimeTest {
protected:
    rig::file* Load(const std::vector<uint8_t>& bytes) { return LoadRig(bytes); }

    static rig::variant Root(const rig::file& file) {
        rig::variant root;
        rig::GetDataTreeFromFile(file, &root);
        return root;
    }

    int Warnings(const std::string& part) const { return Count(part, rig::WarningLogMessage); }

    std::string Log() const {
        std::string text;
        for (const LoggedMessage& message : messages) {
            text += message.text + "\n";
        }
        return text;
    }
};

struct Way {
    const char* name;
    int pointerSize;
    bool littleEndian;
    rigw::Magic magic;
    const char* warning;  // the one warning the load gives, or null
    int magicRow;         // the row the file's magic copy holds afterwards
};

const Way WAYS[] = {
    {"64-bit little-endian", 64, true, rigw::Magic::ForLayout, nullptr, 3},
    {"64-bit big-endian", 64, false, rigw::Magic::ForLayout, "Endian mismatch between current platform and source.", 4},
    {"32-bit little-endian", 32, true, rigw::Magic::ForLayout, "Converting pointer size from 32 to 64.", 1},
    {"32-bit big-endian", 32, false, rigw::Magic::ForLayout, "Converting pointer size from 32 to 64.", 2},
    {"old magic, big-endian", 32, false, rigw::Magic::Old, "Converting pointer size from 32 to 64.", 2},
    {"old magic, little-endian", 32, true, rigw::Magic::Old, "Converting pointer size from 32 to 64.", 1},
};

TEST_F(FileLoadingTest, OneTreeWrittenEveryWayLoadsToTheSameTree) {
    const SampleRigTree sample;
    rigw::Options options = sample.Options(64, true);
    rig::file* reference = Load(sample.Write(options));
    ASSERT_NE(reference, nullptr) << Log();
    EXPECT_EQ(rig::GetLogMessageTypeCount(rig::WarningLogMessage), 0);
    EXPECT_EQ(rig::GetLogMessageTypeCount(rig::ErrorLogMessage), 0);
    const rig::file_info* info = rig::GetFileInfo(*reference);
    ASSERT_NE(info, nullptr);
    // A few values as written, so the comparison below cannot pass on two empty trees.
    ASSERT_EQ(info->SkeletonCount, 1);
    ASSERT_EQ(info->Skeletons[0]->BoneCount, 2);
    EXPECT_STREQ(info->Skeletons[0]->Bones[1].Name, "head");
    EXPECT_FLOAT_EQ(info->Skeletons[0]->Bones[1].LocalTransform.Position[1], 1.5f);
    EXPECT_EQ(info->Textures[0]->Images[0].MIPLevels[0].PixelBytes[3], 51);
    EXPECT_EQ(info->Textures[0]->Layout.ShiftForComponent[2], 16);
    ASSERT_EQ(info->AnimationCount, 2);
    EXPECT_EQ(info->Animations[0], info->Animations[1]);
    EXPECT_STREQ(info->Meshes[0]->MaterialBindings[1].Material->Name, "skin");

    for (const Way& way : WAYS) {
        SCOPED_TRACE(way.name);
        messages.clear();
        options = sample.Options(way.pointerSize, way.littleEndian);
        options.magic = way.magic;
        rig::file* file = Load(sample.Write(options));
        ASSERT_NE(file, nullptr) << Log();
        EXPECT_EQ(Errors(), 0);
        EXPECT_EQ(Count("", rig::WarningLogMessage), way.warning ? 1 : 0);
        if (way.warning) {
            EXPECT_EQ(Warnings(way.warning), 1);
        }
        // The file's order, unless the pointer-size path rebuilt it in this host's order.
        EXPECT_EQ(file->IsByteReversed, way.pointerSize == 64 && !way.littleEndian);
        uint8_t row[16];
        ASSERT_TRUE(rig::GetMagicValueForPlatform(rig::MagicValuePropertyList[way.magicRow].PointerSize,
                                                  rig::MagicValuePropertyList[way.magicRow].LittleEndian, row));
        EXPECT_EQ(std::memcmp(file->SourceMagicValue->MagicValue, row, 16), 0);

        rig::file_info* loaded = rig::GetFileInfo(*file);
        ASSERT_NE(loaded, nullptr);
        TreeComparison comparison;
        comparison.Objects(rig::FileInfoType, const_cast<rig::file_info*>(info), rig::FileInfoType, loaded, "file_info");
        EXPECT_TRUE(comparison.differences.empty()) << comparison.differences.front();
        EXPECT_GT(comparison.membersCompared, 200);
        // An object reached twice is one object.
        const rig::mesh* mesh = loaded->Meshes[0];
        ASSERT_EQ(mesh->MaterialBindingCount, 2);
        const rig::material* first = mesh->MaterialBindings[0].Material;
        const rig::material* second = mesh->MaterialBindings[1].Material;
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, loaded->Materials[0]);
        EXPECT_EQ(loaded->Animations[0], loaded->Animations[1]);
        const char* firstText = loaded->TrackGroups[0]->TextTracks[0].Entries[0].Text;
        const char* secondText = loaded->TrackGroups[0]->TextTracks[0].Entries[1].Text;
        EXPECT_EQ(firstText, secondText) << "one copy of a text";
        // Curves keep their formats and values.
        const rig::transform_track& track = loaded->TrackGroups[0]->TransformTracks[1];
        EXPECT_TRUE(rig::CurveIsTypeDaK32fC32f(track.PositionCurve));
        float position[3];
        EXPECT_FLOAT_EQ(rig::CurveExtractKnotValue(track.PositionCurve, 2, position, rig::CurveIdentityPosition, 3), 1.0f);
        EXPECT_FLOAT_EQ(position[2], 6.0f);
        EXPECT_TRUE(rig::CurveIsIdentity(track.ScaleShearCurve));
        rig::FreeFile(file);
    }
    rig::FreeFile(reference);
}

}  // namespace
