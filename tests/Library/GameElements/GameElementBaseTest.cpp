/*
 * Tests the GameElement base through Marker, a minimal subclass, covering default fields,
 * AsciiSerializer reads and writes over MemFile buffers, message 257 and SetMatrix through
 * IPositionable. Each buffer is registered in the fixture's list, and TearDown closes and deletes
 * every one.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTest.h"
#include "Library/Base/AsciiSerializer.h"
#include "Library/Base/IPositionable.h"
#include "Library/File/MemFile.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Math/Matrix4.h"

namespace {

// Runs the base Reset and counts the calls, so tests see both the restored flags and whether Reset
// ran.
class Marker : public GameElement {
public:
    void Render() override {}
    void Update(float) override {}
    void Reset() override {
        GameElement::Reset();
        ++resets;
    }
    int resets = 0;
};

MemFile* TextFile(const std::string& text) {
    MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(text.size()), 1);
    file->Write(text.data(), static_cast<unsigned int>(text.size()));
    // Rewinds after writing so a reader starts at the first byte.
    file->Seek(0, 0);
    return file;
}

class GameElementBaseTest : public HostTest {
protected:
    void TearDown() override {
        for (MemFile* file : files) {
            file->Close();
            delete file;
        }
        HostTest::TearDown();
    }
    // Keeps each buffer for TearDown to close and delete.
    MemFile* Text(const std::string& text) {
        files.push_back(TextFile(text));
        return files.back();
    }

    std::vector<MemFile*> files;
    Marker element;
};

}  // namespace

TEST_F(GameElementBaseTest, StartsWithStatusThreeAndNoFlags) {
    EXPECT_EQ(element.statusFlags, 3);
    EXPECT_EQ(element.startStatusFlags, 3);
    EXPECT_FALSE(element.hasTransparency);
    EXPECT_FALSE(element.hasTranslucency);
    EXPECT_FALSE(element.isIndependent);
    EXPECT_EQ(element.listenerId, 0);
    EXPECT_FALSE(element.isMatrixDirty);
    EXPECT_EQ(element.GetMatrix(), Matrix4::IDENTITY);
}

TEST_F(GameElementBaseTest, SavedStatusIsReadAndResetRestoresTheStartValue) {
    // The saved block sets statusFlags to 0, and Reset then restores the start value 3.
    AsciiSerializer reader(Text("[GameElement] \"Lamp\"\n{\n    \"statusFlags\" 0\n}\n"), false);
    element.SerializeState(&reader, "Lamp");
    EXPECT_EQ(element.statusFlags, 0);
    element.Reset();
    EXPECT_EQ(element.statusFlags, 3);
}

// Writing with flags set to 8 neither resets nor changes them, and the written block holds no
// fields.
TEST_F(GameElementBaseTest, ReadingSettingsResetsAndWritingDoesNot) {
    element.statusFlags = 8;
    MemFile* out = MemFile::CreateOwned(256, 0);
    // Registered so TearDown frees it along with the text buffers.
    files.push_back(out);
    {
        AsciiSerializer writer(out, true);
        element.Serialize(&writer, "Lamp");
    }
    EXPECT_EQ(element.statusFlags, 8);
    EXPECT_EQ(element.resets, 0);
    // The written bytes are the buffer up to the current position.
    const std::string written(reinterpret_cast<const char*>(out->GetBuffer()), out->Tell());
    EXPECT_EQ(written, "[GameElement] \"Lamp\"\n{\n}\n\n");

    AsciiSerializer reader(Text(written), false);
    // Reading the same block back calls Reset once, which restores the flags to 3.
    element.Serialize(&reader, "Lamp");
    EXPECT_EQ(element.resets, 1);
    EXPECT_EQ(element.statusFlags, 3);
}

TEST_F(GameElementBaseTest, OnlyMessage257WithANumberSetsTheFirstTwoBits) {
    struct Case {
        int message;
        const char* text;
        int expectedFlags;
    };
    // Text for message 257 that starts with a number, after spaces or a minus sign, ORs 0x3 into
    // 0x10 to give 0x13, while any other text, null or another message leaves 0x10.
    const Case cases[] = {
        {257, "12 and more", 0x13},
        {257, "  -4", 0x13},
        {257, "no number", 0x10},
        {257, nullptr, 0x10},
        {256, "12", 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        element.statusFlags = 0x10;
        // OnMessage returns zero in every case.
        EXPECT_EQ(element.OnMessage(c.message, const_cast<char*>(c.text)), 0);
        EXPECT_EQ(element.statusFlags, c.expectedFlags);
    }
    EXPECT_NE(Reports().find("Here! Todo!\n"), std::string::npos);
}

TEST_F(GameElementBaseTest, SetMatrixThroughTheInterfaceMarksItDirty) {
    Matrix4 moved;
    moved.SetTranslation(1.0f, 2.0f, 3.0f);
    IPositionable* positionable = &element;
    // Setting the matrix through the interface marks the element dirty and reads back through the
    // same interface.
    positionable->SetMatrix(moved);
    EXPECT_TRUE(element.isMatrixDirty);
    EXPECT_EQ(positionable->GetMatrix().GetTranslation(), Vector3(1.0f, 2.0f, 3.0f));
}
