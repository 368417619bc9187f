/*
 * Tests the rig scene's host layer. It covers the allocator, file reader and logging hooks the
 * scene installs, and its hour-long clock with the recentring of controls when the clock wraps. It
 * also covers the log message format, the layout of aligned allocations, texture path conversion,
 * the mapping between rig vertex member definitions and vertex descriptors, and the diagnostic
 * printouts. Reports gives the logged text, which the checks search with Has.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Library/Graphics/Rig/RigFile.h"
#include "Library/Graphics/Rig/RigModelTemplate.h"
#include "Library/Graphics/VertexDescriptor.h"
#include "ModelRuntime/Control.h"
#include "ModelRuntime/EntryPoints.h"
#include "RigTest.h"

namespace {

class RigHostTest : public RigTest {};

// Builds one member definition from type, name and array width; other fields keep their defaults.
rig::data_type_definition Member(rig::member_type type, const char* name, int32_t width) {
    rig::data_type_definition member;
    member.Type = type;
    member.Name = name;
    member.ArrayWidth = width;
    return member;
}

}  // namespace

TEST_F(RigHostTest, InitInstallsTheHooksOnceAndExitStartsAgain) {
    rig::allocate_callback* allocate = nullptr;
    rig::deallocate_callback* deallocate = nullptr;
    rig::GetAllocator(allocate, deallocate);
    // With the scene set up, the allocator and file reader hooks are the scene's own instead of
    // the rig library's basic ones, and logging is on.
    EXPECT_NE(allocate, &rig::BasicTrackedAllocate);
    EXPECT_NE(rig::GetDefaultFileReaderOpenCallback(), &rig::CreatePlatformFileReader);
    EXPECT_TRUE(rig::Logging());

    Scene()->Update(10.0f);
    rig::ResetAllocator();
    // A second Init on an initialised scene reinstalls nothing, so the reset allocator stays basic
    // and the clock keeps its 10 seconds.
    Scene()->Init();  // installs nothing, keeps the clock
    rig::GetAllocator(allocate, deallocate);
    EXPECT_EQ(allocate, &rig::BasicTrackedAllocate);
    EXPECT_FLOAT_EQ(Scene()->GetCurrentTime(), 10.0f);

    Scene()->Exit();
    EXPECT_FALSE(Scene()->IsInitialized());
    // After Exit, a fresh Init installs the hooks again and starts the clock at zero.
    Scene()->Init();
    rig::GetAllocator(allocate, deallocate);
    EXPECT_NE(allocate, &rig::BasicTrackedAllocate);
    EXPECT_FLOAT_EQ(Scene()->GetCurrentTime(), 0.0f);
}

TEST_F(RigHostTest, TheClockWrapsOnlyPastTheHour) {
    // 3599 + 1 lands exactly on 3600 and is kept; only the next step, to 3600.5, wraps, leaving
    // 0.5.
    Scene()->Update(3599.0f);
    Scene()->Update(1.0f);
    EXPECT_FLOAT_EQ(Scene()->GetCurrentTime(), 3600.0f);
    Scene()->Update(0.5f);
    EXPECT_FLOAT_EQ(Scene()->GetCurrentTime(), 0.5f);
}

TEST_F(RigHostTest, AWrapOfTheClockRecentresEveryControl) {
    // A control created with clock 3599.5; its raw local clock and loop index are noted before the
    // wrap.
    rig::control* control = rig::CreateControl(3599.5f, 2.0f);
    ASSERT_NE(control, nullptr);
    rig::SetControlLoopCount(*control, 0);
    control->dTLocalClockPending = 2.5f;
    const float local = rig::GetControlRawLocalClock(*control);
    const int32_t loop = rig::GetControlLoopIndex(*control);
    Scene()->Update(3600.0f);
    // Reaching 3600 exactly does not wrap, so the control clock is unchanged.
    EXPECT_FLOAT_EQ(rig::GetControlClock(*control), 3599.5f);
    Scene()->Update(0.5f);
    EXPECT_FLOAT_EQ(Scene()->GetCurrentTime(), 0.5f);
    // The wrap takes 3600 off the scene time and off the control clock, turning 3599.5 into -0.5.
    // Local clock and loop index stay the same, so the animation does not jump.
    EXPECT_FLOAT_EQ(rig::GetControlClock(*control), -0.5f);
    EXPECT_EQ(rig::GetControlRawLocalClock(*control), local);
    EXPECT_EQ(rig::GetControlLoopIndex(*control), loop);
    rig::FreeControl(control);
}

TEST_F(RigHostTest, RuntimeMessagesArePrintedWithTheirTypeAndOrigin) {
    rig::_Log(rig::WarningLogMessage, rig::TextureLogMessage, "Texture.cpp", 12, "level %d", 3);
    // Each message opens with the source file and line, then the type and origin strings, then a
    // line break and two spaces before the formatted text.
    const std::string expected = std::string("Rig Texture.cpp(12): ") +
                                 rig::GetLogMessageTypeString(rig::WarningLogMessage) + " (" +
                                 rig::GetLogMessageOriginString(rig::TextureLogMessage) + ")\n  ";
    const std::string log = Reports();
    EXPECT_TRUE(Has(log, expected)) << log;
    EXPECT_TRUE(Has(log, "level 3\n")) << log;
}

TEST_F(RigHostTest, BlocksAreAlignedPastTheWordThatFindsTheirRawBlock) {
    rig::allocate_callback* allocate = nullptr;
    rig::deallocate_callback* deallocate = nullptr;
    rig::GetAllocator(allocate, deallocate);
    for (int alignment : {1, 4, 32, 0, -1}) {
        unsigned char* block = static_cast<unsigned char*>(allocate("test", 1, alignment, 40));
        ASSERT_NE(block, nullptr);
        unsigned char* raw = nullptr;
        // The pointer-sized word just before the block holds the address of the raw allocation;
        // the first usable address lies just past that word.
        std::memcpy(&raw, block - sizeof(void*), sizeof(raw));
        const uintptr_t first = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
        const uintptr_t address = reinterpret_cast<uintptr_t>(block);
        // For 32 the block is rounded up to a multiple of 32 less than 32 bytes past that address;
        // 1, 4, 0 and -1 give no rounding.
        if (alignment == 32) {
            EXPECT_EQ(address % 32, 0u);
            EXPECT_GE(address, first);
            EXPECT_LT(address, first + 32);
        } else {
            // The heap's blocks are already 4-aligned: no rounding.
            EXPECT_EQ(address, first) << alignment;
        }
        // The block must hold all 40 requested bytes before it is freed.
        std::memset(block, 0xAB, 40);
        deallocate("test", 2, block);
    }
    // Freeing null is accepted, and a negative size returns null.
    deallocate("test", 3, nullptr);
    EXPECT_EQ(allocate("test", 4, 4, -1), nullptr);
}

TEST_F(RigHostTest, TexturePathsPointIntoTheModelsSiblingFolder) {
    struct Case {
        const char* model;
        const char* texture;
        const char* expected;
        const char* warning;
    } cases[] = {
        {"d/models/seal.rig", "art/seal_skin.psd", "d/models_textures/seal_skin.tga", nullptr},
        {"<CP>\\Models\\Seal.RIG", "ART\\Seal_Skin.PSD", "common/models_textures/seal_skin.tga", nullptr},
        {"seal.rig", "skin.psd", "_textures/skin.tga", "!!!Warning!!! Malformed texture reference path 'seal.rig'!\n"},
        {"d/models/seal", "skin", "d/models_textures/skin",
         "!!!Warning!!! Malformed texture path 'd/models_textures/skin'!\n"},
    };
    // Worked: for d/models/seal.rig the texture goes to the model folder's sibling
    // d/models_textures, keeping only the file name with its extension turned to tga. The second
    // case shows backslashes, case and the <CP> prefix normalised. A model path without a folder,
    // or a texture without an extension, logs a malformed-path warning and gives the partial
    // result listed.
    for (const Case& c : cases) {
        String path(c.texture);
        Scene()->ConvertTexturePath(c.model, path);
        EXPECT_STREQ(path.CStr(), c.expected) << c.model;
        const std::string log = Reports();
        EXPECT_EQ(c.warning != nullptr, Has(log, "Malformed")) << log;
        if (c.warning) {
            EXPECT_TRUE(Has(log, c.warning)) << log;
        }
    }
}

TEST_F(RigHostTest, VertexTypesReadAsRendererLayouts) {
    // A default-constructed definition ends the list. A ~f suffix gives fraction bits, so
    // TextureCoordinates0~f10 has 10, and an unparsable suffix logs a warning.
    const rig::data_type_definition type[] = {
        Member(rig::Real32Member, "Position", 3),
        Member(rig::Real32Member, "Normal", 3),
        Member(rig::Int16Member, "TextureCoordinates0~f10", 2),
        Member(rig::NormalUInt8Member, "DiffuseColor0", 4),
        Member(rig::Int16Member, "Position~f12", 3),
        Member(rig::Real16Member, "TextureCoordinates1~fx", 0),
        Member(rig::UInt32Member, "BoneIndices", 1),
        rig::data_type_definition{},
    };
    VertexDescriptor layout;
    Scene()->GetVertexDescriptor(type, layout);
    struct Expected {
        AttributeUsage usage;
        AttributeType type;
        int components, frac;
    } expected[] = {
        {ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0}, {ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_FLOAT, 3, 0},
        {ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_S16, 2, 10},   {ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U8, 4, 0},
        {ATTRIBUTEUSAGE_NONE, ATTRIBUTETYPE_S16, 3, 12},      {ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U8, 1, 0},
        {ATTRIBUTEUSAGE_NONE, ATTRIBUTETYPE_U32, 1, 0},
    };
    // Only the first Position gets position usage; the second Position and BoneIndices have none,
    // and the Real16 entry of width 0 reads as one U8 texture component.
    ASSERT_EQ(layout.GetAttributeCount(), 7);
    for (int i = 0; i < 7; ++i) {
        const AttributeDescription& attribute = layout.GetAttribute(i);
        EXPECT_EQ(attribute.usage, expected[i].usage) << i;
        EXPECT_EQ(attribute.type, expected[i].type) << i;
        EXPECT_EQ(attribute.components, expected[i].components) << i;
        EXPECT_EQ(attribute.frac, expected[i].frac) << i;
    }
    EXPECT_TRUE(Has(Reports(), "!!Warning!! Error parsing fraction info from 'TextureCoordinates1~fx'!\n"));
}

TEST_F(RigHostTest, LayoutsWriteBackAsVertexTypes) {
    VertexDescriptor layout;
    // Written back, usages become names, with colours and texture sets numbered in order. S16,
    // U32, U8, FLOAT and S32 become Int16, UInt32, UInt8, Real32 and Int32 members.
    layout.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_S16, 3, 6, 0);
    layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U8, 4, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_FLOAT, 2, 0, 0);
    layout.Add(ATTRIBUTEUSAGE_NONE, ATTRIBUTETYPE_S32, 1, 0, 0);
    // The call allocates the definition array and the caller frees it with delete[]. It ends with
    // an EndMember entry, fraction bits go into Extra[0], and an attribute without usage gets no
    // name.
    rig::data_type_definition* type = Scene()->CreateRigDataTypeDefinition(layout);
    struct Expected {
        rig::member_type type;
        const char* name;
        int32_t width, frac;
    } expected[] = {{rig::Int16Member, "Position", 3, 6},
                    {rig::UInt32Member, "DiffuseColor0", 1, 0},
                    {rig::UInt8Member, "DiffuseColor1", 4, 0},
                    {rig::Real32Member, "TextureCoordinates0", 2, 0},
                    {rig::Int32Member, nullptr, 1, 0},
                    {rig::EndMember, nullptr, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(type[i].Type, expected[i].type) << i;
        EXPECT_STREQ(type[i].Name, expected[i].name) << i;
        EXPECT_EQ(type[i].ArrayWidth, expected[i].width) << i;
        EXPECT_EQ(type[i].Extra[0], expected[i].frac) << i;
    }
    delete[] type;
    VertexDescriptor empty;
    // An empty layout still yields the terminator.
    type = Scene()->CreateRigDataTypeDefinition(empty);
    EXPECT_EQ(type[0].Type, rig::EndMember);
    delete[] type;
}

TEST_F(RigHostTest, DiagnosticsDescribeAFile) {
    CopySampleFigure();
    // PrintInfo reads the file itself and reports its section states, source file and object
    // counts; a missing file reports an error.
    Scene()->PrintInfo("common/models/MainCharacter_Male_Outdoor.rig");
    const std::string log = Reports();
    EXPECT_TRUE(Has(log, "File contains: 8 sections.\n")) << log;
    EXPECT_TRUE(Has(log, "  Section 1: present (compressed)\n")) << log;
    EXPECT_TRUE(Has(log, "  Section 6: already freed (or empty)\n")) << log;
    EXPECT_TRUE(Has(log, "Source file: MainCharacter_Male_Outdoor.max\n\n")) << log;
    EXPECT_TRUE(Has(log, "Number of    Textures: 4\n            Materials: 7\n               Meshes: 2\n"
                         "               Models: 1\n           Animations: 0\n"))
        << log;
    Scene()->PrintInfo("common/models/none.rig");
    EXPECT_TRUE(Has(Reports(), "Error: unable to load rig file!"));

    // Textures are skipped so the model loads alone; the bare Reports call takes the output so
    // far, so only the three prints below are checked.
    RigFile* file = Scene()->Load(FIGURE_FILE, RigScene::LOADFLAG_IGNORE_TEXTURES, false);
    ASSERT_NE(file, nullptr);
    Reports();
    Scene()->PrintModelInformation();
    file->DumpSectionInfo();
    const rig::data_type_definition type[] = {Member(rig::Real32Member, "Position", 3), rig::data_type_definition{}};
    Scene()->PrintRigDataTypeDefinition(type);
    const std::string lines = Reports();
    EXPECT_TRUE(Has(lines, "--- Model Template Informations ---\nModel 0: name:MainCharacter_Male_RigRootBone\n"))
        << lines;
    EXPECT_TRUE(Has(lines, "0 -> 0 - StandardMainSection\n")) << lines;
    EXPECT_TRUE(Has(lines, "7 -> 7 - StandardUnloadedSection\n")) << lines;
    // A member prints as its name, its type as a number, and its width in brackets.
    EXPECT_TRUE(Has(lines, "Position -> 10 (3)\n")) << lines;
}
