/*
 * Tests for the 2D sprite family: GameSprite with its fading, AnimatedSprite sheets,
 * FullScreenSprite, ParticleSprite and ImageSpriteProxy. The fixture builds a test disc with path
 * shortcuts, starts the graphics and sprite managers, writes TGA files onto the disc and makes
 * textures that TearDown releases. Settings sections are read and written through AsciiSerializer
 * on in-memory files, so every case sees the text exactly. The cases cover fade stepping, copy and
 * assignment, the platform texture suffix, settings reads with good, missing and broken values,
 * frame stepping with its edge counts, full-screen extents for both aspects, and the blend states
 * seen in the GX call log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "Library/Base/AsciiSerializer.h"
#include "Library/File/MemFile.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Math/MathUtil.h"
#include "Library/Util/Rect.h"
#include "tools/writers/TgaFile.h"

namespace {

typedef RenderState RS;

// Sprites on a disc of their own with the program's path shortcuts, drawn by
// a started graphics and sprite manager.
class GameSpriteTest : public DiscTest {
protected:
    // The disc must exist before Start sets shortcuts and starts the managers on it.
    void SetUp() override {
        DiscTest::SetUp();
        Start();
    }

    void TearDown() override {
        // Each made texture keeps the reference Create gave it until here, which the
        // reference-count expectations in the cases count as the creator's.
        for (Texture* texture : created) {
            texture->Release();
        }
        DiscTest::TearDown();
    }

    void Start() {
        // A project path that is no part of the "_wii" suffix: encoding a
        // decoded path replaces the first occurrence of each shortcut's text.
        Files()->SetShortcut("<PP>", "project");
        Files()->SetShortcut("<TP>", "Textures");
        Files()->SetShortcut("<CP>", "common");
        // Reports returns what was logged since its last call, as the placeholder case relies on,
        // so calling it here drops the start-up messages and each case sees only its own.
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        ASSERT_TRUE(SpriteManager::Instance()->Init());
        Reports();
    }

    static TextureManager* Textures() { return TextureManager::Instance(); }

    // A true-colour TGA file of that size on the disc.
    void WriteTexture(const std::string& path, int width, int height) {
        // The width and height are multiplied as int before the cast, which is fine for the small
        // sizes used here. Every pixel gets the same 32-bit value.
        const std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xFF808080u);
        disc.Write(path, TgaFile::TrueColor(width, height, pixels, 32, true, false).Build());
    }

    // A texture made by size, released after the case. Named like a loaded
    // one, so that reading a section without "Texture" finds it again.
    Texture* MakeTexture(int width, int height) {
        Texture* texture = Textures()->Create(width, height, FORMAT_A8R8G8B8, 1);
        // The name carries the texture's index in created, so each made texture has its own name
        // under "common".
        texture->SetName(String::Create("common/made%d.tga", static_cast<int>(created.size())));
        created.push_back(texture);
        return texture;
    }

    // Reads one settings section into the object, whatever the section's name.
    static void Read(Object& object, const std::string& text) {
        // The file is sized to the text and rewound after writing, so the reader starts at its
        // first byte.
        MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(text.size()), 1);
        file->Write(text.data(), static_cast<unsigned int>(text.size()));
        file->Seek(0, 0);
        {
            // The serializer lives in its own block so that it is destroyed before the file is
            // closed.
            AsciiSerializer reader(file, false);
            object.Serialize(&reader, AsciiSerializer::ANY_NAME);
        }
        FileSystem::Close(file);
    }

    // What the object writes under the name.
    static std::string Write(Object& object, const char* name) {
        // 8192 bytes is the most one written section may take here. The text is then taken up to
        // the write position, not the whole buffer.
        MemFile* file = MemFile::CreateOwned(8192, 1);
        {
            AsciiSerializer writer(file, true);
            object.Serialize(&writer, name);
        }
        const std::string text(reinterpret_cast<const char*>(file->GetBuffer()), file->Tell());
        FileSystem::Close(file);
        return text;
    }

    static void ExpectRect(const FRect& rect, float x, float y, float width, float height) {
        EXPECT_NEAR(rect.x, x, 1e-3f);
        EXPECT_NEAR(rect.y, y, 1e-3f);
        EXPECT_NEAR(rect.width, width, 1e-3f);
        EXPECT_NEAR(rect.height, height, 1e-3f);
    }

    std::vector<Texture*> created;
};

}  // namespace

// ---- Fading ----------------------------------------------------------------

namespace {

// One fade run: the starting state, factor and fading time, the seconds of each Update, and the
// factor and state expected at the end.
struct FadeCase {
    const char* name;
    Fadeable::FadingState state;
    float factor;
    float fadingTime;
    std::vector<float> updates;
    float expectedFactor;
    Fadeable::FadingState expectedState;
};

// gtest prints a parameter with this function, so failures show the case name instead of raw
// bytes.
void PrintTo(const FadeCase& fade, std::ostream* out) { *out << fade.name; }

class FadeTest : public GameSpriteTest, public ::testing::WithParamInterface<FadeCase> {};

}  // namespace

// The cases show each update moving the factor by seconds / fadingTime towards the end of the
// fade, clamped to [0, 1]. Reaching the end switches the state to the matching faded state.
TEST_P(FadeTest, TheFactorMovesOverTheFadingTimeAndTheFadeEnds) {
    const FadeCase& fade = GetParam();
    GameSprite sprite(MakeTexture(8, 8));
    sprite.fadingState = fade.state;
    sprite.fadingFactor = fade.factor;
    sprite.fadingTime = fade.fadingTime;
    for (float seconds : fade.updates) {
        sprite.Update(seconds);
    }
    EXPECT_NEAR(sprite.fadingFactor, fade.expectedFactor, 1e-6f);
    EXPECT_EQ(sprite.fadingState, fade.expectedState);
}

// For example, fading in over 1 s, two steps of 0.25 s reach 0.5 and the state is still FADING_IN.
INSTANTIATE_TEST_SUITE_P(
    Fades, FadeTest,
    ::testing::Values(
        FadeCase{"OutOverItsTime", Fadeable::FADING_OUT, 1.0f, 0.3f, {0.1f, 0.1f, 0.1f}, 0.0f, Fadeable::FADED_OUT},
        FadeCase{"OutClampsInOneLongStep", Fadeable::FADING_OUT, 0.5f, 0.3f, {1.0f}, 0.0f, Fadeable::FADED_OUT},
        FadeCase{"InOverItsTime", Fadeable::FADING_IN, 0.0f, 0.3f, {0.1f, 0.1f, 0.1f}, 1.0f, Fadeable::FADED_IN},
        FadeCase{"InHalfway", Fadeable::FADING_IN, 0.0f, 1.0f, {0.25f, 0.25f}, 0.5f, Fadeable::FADING_IN},
        FadeCase{"FadedStatesLeaveTheFactor", Fadeable::FADED_OUT, 0.4f, 0.3f, {1.0f}, 0.4f, Fadeable::FADED_OUT},
        // 0 / 0 would make the factor NaN for ever on a lazy rebuild.
        FadeCase{
            "NoFadingTimeEndsAtOnceEvenWithoutTime", Fadeable::FADING_IN, 0.0f, 0.0f, {0.0f}, 1.0f, Fadeable::FADED_IN},
        // A negative time would fade backwards and never end.
        FadeCase{"NegativeFadingTimeEndsAtOnce", Fadeable::FADING_OUT, 1.0f, -0.5f, {0.1f}, 0.0f, Fadeable::FADED_OUT}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

TEST_F(GameSpriteTest, UpdateRebuildsLikeAnImageSpriteAndFades) {
    GameSprite sprite(MakeTexture(8, 8));
    // A new sprite is fully faded in with a fading time of 0.3 s.
    EXPECT_EQ(sprite.fadingFactor, 1.0f);
    EXPECT_EQ(sprite.fadingState, Fadeable::FADED_IN);
    EXPECT_FLOAT_EQ(sprite.fadingTime, 0.3f);
    sprite.fadingState = Fadeable::FADING_OUT;
    // 0.15 s of a 0.3 s fade out halves the factor to 0.5, and Update reports true because the
    // corners were rebuilt.
    EXPECT_TRUE(sprite.Update(0.15f));  // new corners
    EXPECT_FALSE(sprite.Update(0.0f));  // nothing changed, the fade goes on
    EXPECT_NEAR(sprite.fadingFactor, 0.5f, 1e-6f);
    // The factor is the owner's to apply: the corners keep their alpha.
    EXPECT_EQ(sprite.GetColor(0).alpha, 1.0f);
}

// ---- Construction and copies -----------------------------------------------

TEST_F(GameSpriteTest, TheDefaultSpriteShowsThePlaceholder) {
    {
        // With no placeholder file on the disc, the sprite gets the manager's built-in texture
        // under MISSING_TEXTURE_NAME and a load failure is logged.
        GameSprite sprite;
        Texture* placeholder = sprite.GetTexture();
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->GetName(), String(TextureManager::MISSING_TEXTURE_NAME));
        EXPECT_EQ(sprite.GetBounds(),
                  Vector2(static_cast<float>(placeholder->GetWidth()), static_cast<float>(placeholder->GetHeight())));
        EXPECT_NE(Reports().find("Failed to load '<CP>/misc_textures/missing.tga'"), std::string::npos);
    }
    // Exit empties the texture manager, so the next default sprite looks for its placeholder on
    // the disc again.
    Textures()->Exit();

    // The placeholder file on the disc is loaded like any texture, and goes with the sprite.
    WriteTexture("common/misc_textures/missing.tga", 16, 8);
    {
        GameSprite sprite;
        ASSERT_NE(sprite.GetTexture(), nullptr);
        EXPECT_EQ(sprite.GetTexture()->GetName(), String("common/misc_textures/missing.tga"));
        EXPECT_EQ(sprite.GetBounds(), Vector2(16.0f, 8.0f));
        EXPECT_EQ(sprite.GetTexture()->GetReferenceCount(), 1);  // the material's only
        EXPECT_EQ(Reports().find("Failed"), std::string::npos);
    }
    // Once the sprite is gone its material's reference is released and no texture is left in the
    // manager.
    EXPECT_EQ(Textures()->Count(), 0);
}

TEST_F(GameSpriteTest, ACopyTakesTextureAndGeometryButNotColoursOrFade) {
    Texture* texture = MakeTexture(64, 32);
    GameSprite source(texture);
    source.SetName("Button");
    source.SetBounds(20.0f, 10.0f);
    source.SetAnchor(Anchor2d::CENTER);
    source.SetPosition(100.0f, 50.0f);
    source.SetRotation(0.5f);
    source.SetScale(2.0f, 3.0f);
    source.SetTextureRect(FRect(8.0f, 4.0f, 16.0f, 8.0f));
    source.SetVisible(false);
    source.SetColors(Color::BLACK, Color::BLACK, Color::BLACK, Color::BLACK);
    source.fadingState = Fadeable::FADING_OUT;
    source.fadingFactor = 0.25f;

    // The copy takes texture, anchor, bounds, position, rotation, scale, texture rect and
    // visibility. Its corner colours and fade start anew: black becomes red 1 again, and the 0.25
    // factor becomes fully faded in.
    const GameSprite copy(source);
    EXPECT_EQ(copy.GetTexture(), texture);
    EXPECT_EQ(texture->GetReferenceCount(), 3);  // the creator's and both materials'
    EXPECT_EQ(copy.GetAnchor().hAlign, Anchor2d::HALIGN_CENTER);
    // The centre anchor of a 20 x 10 sprite sits at (10, 5).
    EXPECT_EQ(copy.GetAnchor().anchor, Vector2(10.0f, 5.0f));
    EXPECT_EQ(copy.GetBounds(), Vector2(20.0f, 10.0f));
    EXPECT_EQ(copy.GetPosition(), Vector2(100.0f, 50.0f));
    EXPECT_EQ(copy.GetRotation(), 0.5f);
    EXPECT_EQ(copy.GetScale(), Vector2(2.0f, 3.0f));
    ExpectRect(copy.GetTextureRect(), 8.0f, 4.0f, 16.0f, 8.0f);
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_EQ(copy.GetColor(2).red, 1.0f);
    EXPECT_EQ(copy.fadingState, Fadeable::FADED_IN);
    EXPECT_EQ(copy.fadingFactor, 1.0f);

    // Copies of one source share a name; copies of another source do not.
    const std::string name = copy.GetName();
    EXPECT_EQ(name.rfind("Button_copy_", 0), 0u) << name;
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 12), std::string::npos) << name;
    // The suffix depends on the source sprite, not on the name, so a second copy of the same
    // source gets the same name while a same-named other sprite gets another.
    EXPECT_STREQ(GameSprite(source).GetName(), name.c_str());
    GameSprite other(texture);
    other.SetName("Button");
    EXPECT_STRNE(GameSprite(other).GetName(), name.c_str());
    const GameSprite unnamed(texture);
    // A source without a name gives a copy without one.
    EXPECT_EQ(GameSprite(unnamed).GetName(), nullptr);
}

TEST_F(GameSpriteTest, AssignmentKeepsTheTargetsFadeAndSelfAssignmentChangesNothing) {
    GameSprite source(MakeTexture(16, 16));
    source.SetPosition(7.0f, 8.0f);
    GameSprite target(MakeTexture(32, 32));
    target.SetName("Target");
    target.fadingState = Fadeable::FADED_OUT;
    target.fadingFactor = 0.0f;
    // Assignment takes the source's texture, bounds and position but keeps the target's fade
    // state, and keeps its name when the source has none.
    target = source;
    EXPECT_EQ(target.GetTexture(), source.GetTexture());
    EXPECT_EQ(target.GetBounds(), Vector2(16.0f, 16.0f));
    EXPECT_EQ(target.GetPosition(), Vector2(7.0f, 8.0f));
    EXPECT_STREQ(target.GetName(), "Target");  // the source has no name to copy
    EXPECT_EQ(target.fadingState, Fadeable::FADED_OUT);

    source.SetName("Self");
    GameSprite& alias = source;
    // Assigning a sprite to itself must keep its name and leave the texture count at 3: the
    // creator, the source, and the target that took it by assignment.
    source = alias;
    EXPECT_STREQ(source.GetName(), "Self");
    EXPECT_EQ(source.GetTexture()->GetReferenceCount(), 3);
}

// ---- Platform texture names ------------------------------------------------

namespace {

// One path: whether it counts as a platform texture, and what it becomes with the suffix.
struct PlatformName {
    const char* name;
    const char* path;
    bool isPlatform;
    const char* withSuffix;
};

void PrintTo(const PlatformName& platform, std::ostream* out) { *out << platform.name; }

class PlatformNameTest : public GameSpriteTest, public ::testing::WithParamInterface<PlatformName> {};

}  // namespace

// Adding and then removing the suffix must give the path back unchanged, also where nothing was
// added.
TEST_P(PlatformNameTest, PlatformTexturesGetTheirSuffix) {
    const PlatformName& platform = GetParam();
    EXPECT_EQ(GameSprite::IsPlatformTexture(platform.path), platform.isPlatform);
    String path(platform.path);
    GameSprite::AddPlatformTextureSuffix(path);
    EXPECT_EQ(path, String(platform.withSuffix));
    GameSprite::RemovePlatformTextureSuffix(path);
    EXPECT_EQ(path, String(platform.path));
}

// The cases allow hud and hud2 in a hud_ textures folder and a tutorial under minigames, with
// either slash, any case, and either shortcuts or decoded folders. hud3 and other folders stay as
// they are.
INSTANTIATE_TEST_SUITE_P(
    Paths, PlatformNameTest,
    ::testing::Values(
        PlatformName{"ProjectPathWithBackslashes", "<PP>\\hud_<TP>\\hud.tga", true, "<PP>\\hud_<TP>\\hud_wii.tga"},
        PlatformName{"CommonPath", "<CP>/hud_<TP>/hud2.tga", true, "<CP>/hud_<TP>/hud2_wii.tga"},
        PlatformName{"AnyCase", "<cp>/MINIGAMES_<tp>/Tutorial.tga", true, "<cp>/MINIGAMES_<tp>/Tutorial_wii.tga"},
        PlatformName{"DecodedPath", "common/hud_Textures/hud.tga", true, "common/hud_Textures/hud_wii.tga"},
        PlatformName{"OtherHudTexture", "<CP>/hud_<TP>/hud3.tga", false, "<CP>/hud_<TP>/hud3.tga"},
        PlatformName{"OtherFolder", "<CP>/misc/hud.tga", false, "<CP>/misc/hud.tga"}),
    [](const ::testing::TestParamInfo<PlatformName>& info) { return std::string(info.param.name); });

TEST_F(GameSpriteTest, SuffixesIgnoreCaseAndAreRemovedOnce) {
    String upper("<CP>/HUD_<TP>/HUD.TGA");
    GameSprite::AddPlatformTextureSuffix(upper);
    // The suffix goes before the extension, and the extension comes out lower case even from an
    // upper-case name.
    EXPECT_EQ(upper, String("<CP>/HUD_<TP>/HUD_wii.tga"));
    String path("<CP>/a_PC.tga");
    // Removal also takes off "_PC", not only the console's suffix.
    GameSprite::RemovePlatformTextureSuffix(path);
    EXPECT_EQ(path, String("<CP>/a.tga"));
    path = "<CP>/a_wii.tga_wii.tga";
    // Only the first suffix and extension pair is removed.
    GameSprite::RemovePlatformTextureSuffix(path);
    EXPECT_EQ(path, String("<CP>/a.tga_wii.tga"));
}

// ---- Settings --------------------------------------------------------------

TEST_F(GameSpriteTest, ASectionSetsTextureGeometryAndFade) {
    // Only the suffixed file exists, so a successful load proves the suffix was added.
    WriteTexture("common/hud_Textures/hud_wii.tga", 64, 64);
    GameSprite sprite(MakeTexture(8, 8));
    Read(sprite,
         "[GameSprite] \"Icon\"\n"
         "{\n"
         "    \"IsVisible\" 0\n"
         "    \"Texture\" \"<PP>\\hud_<TP>\\hud.tga\"\n"
         "    \"Position\" 120 80\n"
         "    \"Size\" 32 16\n"
         "    \"Texture Rect Origin\" 16 8\n"
         "    \"Texture Rect Size\" 32 16\n"
         "    \"Anchor\" 16 8\n"
         "    \"Rotation (degree)\" 90\n"
         "    [Fadeable] \"Icon\"\n"
         "    {\n"
         "        \"FadingTime\" 1.5\n"
         "    }\n"
         "}\n");
    // The console's own version of the HUD sheet.
    ASSERT_NE(sprite.GetTexture(), nullptr);
    EXPECT_EQ(sprite.GetTexture()->GetName(), String("common/hud_Textures/hud_wii.tga"));
    EXPECT_FALSE(sprite.IsVisible());
    EXPECT_EQ(sprite.GetPosition(), Vector2(120.0f, 80.0f));
    EXPECT_EQ(sprite.GetBounds(), Vector2(32.0f, 16.0f));
    ExpectRect(sprite.GetTextureRect(), 16.0f, 8.0f, 32.0f, 16.0f);
    EXPECT_EQ(sprite.GetAnchor().hAlign, Anchor2d::HALIGN_CUSTOM);
    EXPECT_EQ(sprite.GetAnchor().vAlign, Anchor2d::VALIGN_CUSTOM);
    EXPECT_EQ(sprite.GetAnchor().anchor, Vector2(16.0f, 8.0f));
    EXPECT_FLOAT_EQ(sprite.GetRotation(), Math::PI / 2.0f);
    EXPECT_FLOAT_EQ(sprite.fadingTime, 1.5f);
    // The sprite's material holds the loaded sheet once, and the 8 x 8 texture it had keeps only
    // its creator's reference.
    EXPECT_EQ(sprite.GetTexture()->GetReferenceCount(), 1);
    EXPECT_EQ(Textures()->Count(), 2);  // the old texture lives on with its creator only
    EXPECT_EQ(created[0]->GetReferenceCount(), 1);
    EXPECT_EQ(Reports().find("WARNING"), std::string::npos);
}

// Only Texture is given, so each other value stays as set before the read.
TEST_F(GameSpriteTest, MissingKeysKeepTheSpritesValues) {
    WriteTexture("common/pictures/new.tga", 128, 128);
    GameSprite sprite(MakeTexture(64, 64));
    sprite.SetBounds(40.0f, 20.0f);
    sprite.SetAnchor(Anchor2d::CENTER);
    sprite.SetPosition(300.0f, 200.0f);
    sprite.SetTextureRect(FRect(8.0f, 16.0f, 32.0f, 16.0f));
    sprite.fadingTime = 0.7f;
    Read(sprite, "[GameSprite] \"Picture\"\n{\n    \"Texture\" \"<CP>\\pictures\\new.tga\"\n}\n");
    EXPECT_EQ(sprite.GetTexture()->GetName(), String("common/pictures/new.tga"));
    EXPECT_EQ(sprite.GetPosition(), Vector2(300.0f, 200.0f));
    EXPECT_EQ(sprite.GetBounds(), Vector2(40.0f, 20.0f));  // not the new texture's size
    ExpectRect(sprite.GetTextureRect(), 8.0f, 16.0f, 32.0f, 16.0f);
    // The centre anchor becomes a custom one at the same point.
    EXPECT_EQ(sprite.GetAnchor().hAlign, Anchor2d::HALIGN_CUSTOM);
    EXPECT_EQ(sprite.GetAnchor().anchor, Vector2(20.0f, 10.0f));
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_FLOAT_EQ(sprite.fadingTime, 0.7f);
}

// The failed load falls back to the placeholder, while Size and the texture rect from the same
// section still apply.
TEST_F(GameSpriteTest, ATextureThatCannotBeLoadedShowsThePlaceholderWithTheSettings) {
    GameSprite sprite(MakeTexture(8, 8));
    Read(sprite,
         "[GameSprite] \"Gone\"\n{\n"
         "    \"Texture\" \"<CP>\\nowhere.tga\"\n"
         "    \"Size\" 50 60\n"
         "    \"Texture Rect Origin\" 0 0\n"
         "    \"Texture Rect Size\" 4 4\n"
         "}\n");
    EXPECT_NE(Reports().find("Failed to load '<CP>\\nowhere.tga', using default texture instead!"), std::string::npos);
    ASSERT_NE(sprite.GetTexture(), nullptr);
    EXPECT_EQ(sprite.GetTexture()->GetName(), String(TextureManager::MISSING_TEXTURE_NAME));
    EXPECT_EQ(sprite.GetBounds(), Vector2(50.0f, 60.0f));
    ExpectRect(sprite.GetTextureRect(), 0.0f, 0.0f, 4.0f, 4.0f);
}

// Unreadable values and values out of range: the sprite keeps what it had,
// or takes the value as it is where any value is harmless.
TEST_F(GameSpriteTest, MalformedValuesKeepTheSpritesOwn) {
    GameSprite sprite(MakeTexture(16, 16));
    sprite.SetPosition(10.0f, 20.0f);
    sprite.SetRotation(0.25f);
    Read(sprite,
         "[GameSprite] \"Broken\"\n{\n"
         "    \"IsVisible\" yes\n"
         "    \"Texture\" <CP>\\unquoted.tga\n"
         "    \"Position\" left top\n"
         "    \"Size\" 8\n"
         "    \"Rotation (degree)\" quarter\n"
         "    \"Anchor\" 1e99 -1e99\n"
         "    [Fadeable] \"Broken\"\n    {\n        \"FadingTime\"\n    }\n"
         "}\n");
    // "yes" is no number, so visibility stays true.
    EXPECT_TRUE(sprite.IsVisible());
    EXPECT_EQ(sprite.GetTexture(), created[0]);  // the unquoted path is not taken
    EXPECT_NE(Reports().find("not in double quotes"), std::string::npos);
    EXPECT_EQ(sprite.GetPosition(), Vector2(10.0f, 20.0f));
    // A size with one number changes the width only: 8 x 16.
    EXPECT_EQ(sprite.GetBounds(), Vector2(8.0f, 16.0f));  // one number: the width only
    EXPECT_NEAR(sprite.GetRotation(), 0.25f, 1e-6f);
    // 1e99 overflows a float to infinity and is taken as read, since an anchor has no range to
    // check.
    EXPECT_TRUE(std::isinf(sprite.GetAnchor().anchor.x));
    // A FadingTime key without a value leaves the default 0.3 s.
    EXPECT_FLOAT_EQ(sprite.fadingTime, 0.3f);
    sprite.Update(0.0f);  // far-off corners, nothing worse
}

TEST_F(GameSpriteTest, AMissingSectionChangesNothing) {
    GameSprite sprite(MakeTexture(16, 16));
    sprite.SetPosition(10.0f, 20.0f);
    // A section of another type is not read at all.
    Read(sprite, "[AnimatedSprite] \"Other\"\n{\n    \"Position\" 1 2\n}\n");
    EXPECT_EQ(sprite.GetTexture(), created[0]);
    EXPECT_EQ(sprite.GetPosition(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(sprite.GetBounds(), Vector2(16.0f, 16.0f));
}

TEST_F(GameSpriteTest, WritingCopiesASpriteIntoAnother) {
    WriteTexture("common/hud_Textures/hud_wii.tga", 64, 64);
    GameSprite source;
    // The read loads the suffixed sheet, which is the texture the copy must end up sharing.
    Read(source, "[GameSprite] \"Hud\"\n{\n    \"Texture\" \"<CP>\\hud_<TP>\\hud.tga\"\n}\n");
    source.SetPosition(1.0f, 2.0f);
    source.SetBounds(30.0f, 40.0f);
    source.SetTextureRect(FRect(4.0f, 8.0f, 16.0f, 32.0f));
    source.SetAnchor(Anchor2d(3.0f, 4.0f));
    source.SetRotation(Math::PI);
    source.SetVisible(false);
    source.fadingTime = 2.0f;
    const std::string text = Write(source, "Hud");
    // Written under the platform-neutral name, read back with its suffix.
    EXPECT_NE(text.find("\"Texture\" \"<CP>/hud_<TP>/hud.tga\""), std::string::npos) << text;
    // Pi radians are written as 180 degrees.
    EXPECT_NE(text.find("\"Rotation (degree)\" 180.0"), std::string::npos) << text;

    GameSprite copy(MakeTexture(8, 8));
    Read(copy, text);
    EXPECT_EQ(copy.GetTexture(), source.GetTexture());
    EXPECT_EQ(copy.GetPosition(), source.GetPosition());
    EXPECT_EQ(copy.GetBounds(), source.GetBounds());
    ExpectRect(copy.GetTextureRect(), 4.0f, 8.0f, 16.0f, 32.0f);
    EXPECT_EQ(copy.GetAnchor().anchor, Vector2(3.0f, 4.0f));
    EXPECT_NEAR(copy.GetRotation(), Math::PI, 1e-5f);
    EXPECT_FALSE(copy.IsVisible());
    EXPECT_FLOAT_EQ(copy.fadingTime, 2.0f);
}

// ---- Animated sprites ------------------------------------------------------

namespace {

// The %d is the looping flag. Four 32 x 32 frames, two per row, starting at (0, 64), so frame n
// sits at (0, 64) + 32 x (n % 2, n / 2).
const char* const SHEET_SETTINGS =
    "[AnimatedSprite] \"Sheet\"\n"
    "{\n"
    "    \"Texture\" \"<CP>\\sheet.tga\"\n"
    "    \"Is Looping\" %d\n"
    "    \"Number Of Frames\" 4\n"
    "    \"Frame Duration\" 0.25\n"
    "    \"Frames Per Line\" 2\n"
    "    \"Texture Rect Origin\" 0 64\n"
    "    \"Texture Rect Size\" 32 32\n"
    "}\n";

}  // namespace

TEST_F(GameSpriteTest, ASheetPlaysFrameByFrameOverItsRows) {
    WriteTexture("common/sheet.tga", 64, 128);
    AnimatedSprite sprite;
    Read(sprite, String::Create(SHEET_SETTINGS, 1).CStr());
    EXPECT_EQ(sprite.numFrames, 4);
    EXPECT_FLOAT_EQ(sprite.frameDuration, 0.25f);
    EXPECT_EQ(sprite.framesPerLine, 2);
    EXPECT_EQ(sprite.texRectOrigin, Vector2(0.0f, 64.0f));
    ExpectRect(sprite.GetTextureRect(), 0.0f, 64.0f, 32.0f, 32.0f);
    // Frames 1, 2, 3 and 0 in step order: (32, 64), (0, 96), (32, 96), and back to (0, 64) once
    // the loop wraps.
    const Vector2 origins[] = {{32, 64}, {0, 96}, {32, 96}, {0, 64}};
    for (int step = 0; step < 4; ++step) {
        EXPECT_TRUE(sprite.Update(0.25f));
        EXPECT_EQ(sprite.frame, (step + 1) % 4);
        ExpectRect(sprite.GetTextureRect(), origins[step].x, origins[step].y, 32.0f, 32.0f);
    }
    EXPECT_FALSE(sprite.isFinished);

    // Reading at frame 2 places the rectangle on frame 2, with frame 0's origin kept.
    sprite.SetFrame(2);
    Read(sprite, String::Create(SHEET_SETTINGS, 1).CStr());
    EXPECT_EQ(sprite.texRectOrigin, Vector2(0.0f, 64.0f));
    ExpectRect(sprite.GetTextureRect(), 0.0f, 96.0f, 32.0f, 32.0f);
    // And writes frame 0's origin.
    EXPECT_NE(Write(sprite, "Sheet").find("\"Texture Rect Origin\" 0.000000 64.000000"), std::string::npos);
}

TEST_F(GameSpriteTest, AOneShotSheetStopsOnItsLastFrame) {
    WriteTexture("common/sheet.tga", 64, 128);
    AnimatedSprite sprite;
    Read(sprite, String::Create(SHEET_SETTINGS, 0).CStr());
    for (int i = 0; i < 3; ++i) {
        // Three steps of one duration each reach the last frame without finishing, and the fourth
        // step finishes there.
        sprite.Update(0.25f);
    }
    EXPECT_EQ(sprite.frame, 3);
    ExpectRect(sprite.GetTextureRect(), 32.0f, 96.0f, 32.0f, 32.0f);
    EXPECT_FALSE(sprite.isFinished);
    sprite.Update(0.25f);
    EXPECT_EQ(sprite.frame, 3);
    EXPECT_TRUE(sprite.isFinished);
    sprite.Update(5.0f);
    EXPECT_EQ(sprite.frame, 3);

    // Play there clears the finish, but the next step finishes it again.
    sprite.Play();
    EXPECT_FALSE(sprite.isFinished);
    sprite.Update(0.25f);
    EXPECT_EQ(sprite.frame, 3);
    EXPECT_TRUE(sprite.isFinished);

    sprite.Reset();
    EXPECT_EQ(sprite.frame, 0);
    EXPECT_FALSE(sprite.isFinished);
    ExpectRect(sprite.GetTextureRect(), 0.0f, 64.0f, 32.0f, 32.0f);
    // Two durations from frame 0 reach frame 2.
    sprite.Update(0.5f);
    EXPECT_EQ(sprite.frame, 2);
}

TEST_F(GameSpriteTest, PlayAndDirectionChangesResumeAFinishedAnimation) {
    AnimatedSprite sprite(MakeTexture(64, 16));
    sprite.numFrames = 4;
    sprite.isLooping = false;
    sprite.isPaused = true;
    // A paused sprite does not advance however long the update.
    sprite.Update(10.0f);
    EXPECT_EQ(sprite.frame, 0);  // paused
    sprite.Play();
    EXPECT_FALSE(sprite.isPaused);
    // Ten seconds go far past four frames, so the one-shot sprite stops on frame 3 and finishes.
    sprite.Update(10.0f);
    EXPECT_EQ(sprite.frame, 3);
    EXPECT_TRUE(sprite.isFinished);

    // Finished away from the end of the direction: Play leaves it finished.
    sprite.frame = 1;
    // Play only clears the finish when the frame is the end of the current direction: frame 3
    // forward, frame 0 backward.
    sprite.Play();
    EXPECT_TRUE(sprite.isFinished);
    sprite.SetPlayDirection(AnimatedSprite::PLAY_DIRECTION_FORWARD);  // no change
    EXPECT_TRUE(sprite.isFinished);
    // Reversing the direction clears the finish, so the sprite can play back towards frame 0.
    sprite.SetPlayDirection(AnimatedSprite::PLAY_DIRECTION_BACKWARD);
    EXPECT_FALSE(sprite.isFinished);
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.frame, 0);
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.frame, 0);
    EXPECT_TRUE(sprite.isFinished);
    sprite.Play();  // at the end of the backward direction
    EXPECT_FALSE(sprite.isFinished);
}

TEST_F(GameSpriteTest, FramesAdvanceOnlyWhenRunning) {
    AnimatedSprite sprite(MakeTexture(64, 16));
    sprite.numFrames = 4;
    // With isAuto off or the sprite hidden, no frame advances and no time is stored.
    sprite.isAuto = false;
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.frame, 0);
    EXPECT_EQ(sprite.timeInFrame, 0.0f);
    sprite.isAuto = true;
    sprite.SetVisible(false);
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.frame, 0);
    sprite.SetVisible(true);
    // 2.5 durations: two frames on, half a duration into the third.
    sprite.frameDuration = 0.5f;
    // 1.25 s over 0.5 s frames is 2.5 durations: two frames on, with 0.25 s kept in the third.
    sprite.Update(1.25f);
    EXPECT_EQ(sprite.frame, 2);
    EXPECT_FLOAT_EQ(sprite.timeInFrame, 0.25f);
    // Backward and looping from frame 0: the last frame.
    sprite.SetFrame(0);
    sprite.SetPlayDirection(AnimatedSprite::PLAY_DIRECTION_BACKWARD);
    sprite.Update(0.5f);
    EXPECT_EQ(sprite.frame, 3);
}

namespace {

// The stepping rule applied one step at a time, as the frame loop states it.
void StepOneByOne(AnimatedSprite& sprite, int steps) {
    for (int i = 0; i < steps; ++i) {
        const int n = sprite.numFrames;
        int& frame = sprite.frame;
        const bool forward = sprite.playDirection == AnimatedSprite::PLAY_DIRECTION_FORWARD;
        if (sprite.isLooping) {
            if (forward) {
                frame = (frame + 1) % n;
            } else if (--frame < 0) {
                frame = n - 1;
            }
        } else if (forward) {
            if (++frame >= n) {
                frame = n - 1;
                sprite.isFinished = true;
            }
        } else if (--frame < 0) {
            frame = 0;
            sprite.isFinished = true;
        }
    }
}

}  // namespace

// Several durations in one update step all at once; the result must be that
// of stepping one by one, also from frames outside the sheet that code set.
TEST_F(GameSpriteTest, SeveralDurationsInOneUpdateStepLikeSingleSteps) {
    Texture* texture = MakeTexture(64, 16);
    // Every mix of sheet size, starting frame (including ones outside the sheet), loop mode,
    // direction and step count is compared.
    for (int frames : {1, 2, 5}) {
        for (int start : {-7, -1, 0, 2, 4, 9}) {
            for (bool looping : {true, false}) {
                for (bool backward : {false, true}) {
                    for (int steps : {1, 2, 3, 7, 13}) {
                        AnimatedSprite fast(texture);
                        AnimatedSprite slow(texture);
                        for (AnimatedSprite* sprite : {&fast, &slow}) {
                            sprite->numFrames = frames;
                            sprite->isLooping = looping;
                            sprite->playDirection = backward ? AnimatedSprite::PLAY_DIRECTION_BACKWARD
                                                             : AnimatedSprite::PLAY_DIRECTION_FORWARD;
                            sprite->frame = start;
                        }
                        // The seconds equal the step count, so this relies on the one-second frame
                        // duration these sprites start with, and no time may be left over.
                        fast.Update(static_cast<float>(steps));
                        StepOneByOne(slow, steps);
                        EXPECT_EQ(fast.frame, slow.frame)
                            << frames << " frames from " << start << (looping ? " looping" : " once")
                            << (backward ? " backward, " : " forward, ") << steps << " steps";
                        EXPECT_EQ(fast.isFinished, slow.isFinished)
                            << frames << " frames from " << start << ", " << steps;
                        EXPECT_EQ(fast.timeInFrame, 0.0f);
                    }
                }
            }
        }
    }
}

TEST_F(GameSpriteTest, TinyDurationsAndHugeSheetsStepWithoutLooping) {
    AnimatedSprite sprite(MakeTexture(64, 16));
    sprite.numFrames = 7;
    // One second at 1e-30 s per frame is 1e30 steps, so the result must be computed rather than
    // stepped, leaving a frame inside the sheet and less than one duration of time.
    sprite.frameDuration = 1e-30f;
    sprite.Update(1.0f);  // 1e30 steps
    EXPECT_GE(sprite.frame, 0);
    EXPECT_LT(sprite.frame, 7);
    EXPECT_LT(sprite.timeInFrame, sprite.frameDuration);
    sprite.isLooping = false;
    // A one-shot run of that many steps stops on the last frame, 6, and finishes.
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.frame, 6);
    EXPECT_TRUE(sprite.isFinished);

    sprite.Reset();
    // About 1e9 steps on the largest int sheet must land inside it without overflowing the frame
    // index and without finishing.
    sprite.numFrames = 2147483647;
    sprite.frameDuration = 1e-9f;
    sprite.framesPerLine = 1000;
    sprite.Update(1.0f);
    EXPECT_GT(sprite.frame, 900000000);  // about 1e9 steps of the 2^31 - 1 frames
    EXPECT_FALSE(sprite.isFinished);

    // Values set by code that the settings refuse: nothing advances, nothing divides by zero.
    sprite.Reset();
    // Zero frames, zero duration, a negative row length and an infinite update may come from code,
    // and each must leave frame and time at zero.
    sprite.numFrames = 0;
    sprite.Update(3.0f);
    EXPECT_EQ(sprite.frame, 0);
    sprite.numFrames = 3;
    sprite.frameDuration = 0.0f;
    sprite.framesPerLine = -2;
    sprite.Update(3.0f);
    EXPECT_EQ(sprite.frame, 0);
    sprite.frameDuration = 1.0f;
    sprite.Update(std::numeric_limits<float>::infinity());
    EXPECT_EQ(sprite.frame, 0);
    EXPECT_EQ(sprite.timeInFrame, 0.0f);
}

namespace {

struct SheetInput {
    const char* name;
    const char* lines;    // the keys that differ from a good sheet
    const char* warning;  // the warning logged, or "" for none
    int numFrames;        // what the sprite then has
    float frameDuration;
    int framesPerLine;
};

void PrintTo(const SheetInput& input, std::ostream* out) { *out << input.name; }

class SheetInputTest : public GameSpriteTest, public ::testing::WithParamInterface<SheetInput> {};

}  // namespace

// The sprite starts with 3 frames, 0.5 s and 2 per row. A refused value is logged and the old one
// kept, and a malformed one is kept without a log line. Searching for "AnimatedSprite \"" catches
// any warning about the section.
TEST_P(SheetInputTest, BadCountsAndDurationsAreRefused) {
    const SheetInput& input = GetParam();
    AnimatedSprite sprite(MakeTexture(64, 64));
    sprite.numFrames = 3;
    sprite.frameDuration = 0.5f;
    sprite.framesPerLine = 2;
    Read(sprite, std::string("[AnimatedSprite] \"Sheet\"\n{\n") + input.lines + "}\n");
    const std::string log = Reports();
    if (*input.warning) {
        EXPECT_NE(log.find(input.warning), std::string::npos) << log;
    } else {
        EXPECT_EQ(log.find("AnimatedSprite \""), std::string::npos) << log;
    }
    EXPECT_EQ(sprite.numFrames, input.numFrames);
    EXPECT_FLOAT_EQ(sprite.frameDuration, input.frameDuration);
    EXPECT_EQ(sprite.framesPerLine, input.framesPerLine);
    // Whatever was read, a long update ends and leaves a frame of the sheet.
    sprite.Update(1000.0f);
    EXPECT_GE(sprite.frame, 0);
    EXPECT_LT(sprite.frame, sprite.numFrames);
}

// Number Of Frames must be at least 1, Frame Duration above 0, and Frames Per Line not negative,
// so 0 per row is taken. 1e-50 rounds to a float 0 and is refused, while 1e99 becomes infinity and
// is kept.
INSTANTIATE_TEST_SUITE_P(
    Inputs, SheetInputTest,
    ::testing::Values(
        SheetInput{"NoKeys", "", "", 3, 0.5f, 2},
        SheetInput{"GoodValues", "\"Number Of Frames\" 8\n\"Frame Duration\" 0.1\n\"Frames Per Line\" 0\n", "", 8, 0.1f,
                   0},
        SheetInput{"NoFrames", "\"Number Of Frames\" 0\n", "\"Number Of Frames\" 0 is below 1; 3 is kept", 3, 0.5f, 2},
        SheetInput{"NegativeFrames", "\"Number Of Frames\" -4\n", "\"Number Of Frames\" -4 is below 1", 3, 0.5f, 2},
        SheetInput{"LowestInteger", "\"Number Of Frames\" -2147483648\n", "is below 1", 3, 0.5f, 2},
        SheetInput{"HugeFrames", "\"Number Of Frames\" 2147483647\n", "", 2147483647, 0.5f, 2},
        SheetInput{"NoDuration", "\"Frame Duration\" 0\n", "\"Frame Duration\" 0.000000 is not above 0", 3, 0.5f, 2},
        SheetInput{"NegativeDuration", "\"Frame Duration\" -0.25\n", "is not above 0; 0.500000 is kept", 3, 0.5f, 2},
        SheetInput{"VanishingDuration", "\"Frame Duration\" 1e-50\n", "is not above 0", 3, 0.5f, 2},
        SheetInput{"EndlessDuration", "\"Frame Duration\" 1e99\n", "", 3, std::numeric_limits<float>::infinity(), 2},
        SheetInput{"NegativeFramesPerLine", "\"Frames Per Line\" -1\n", "\"Frames Per Line\" -1 is negative", 3, 0.5f,
                   2},
        SheetInput{"MalformedNumbers", "\"Number Of Frames\" many\n\"Frame Duration\" slow\n\"Frames Per Line\"\n", "",
                   3, 0.5f, 2}),
    [](const ::testing::TestParamInfo<SheetInput>& info) { return std::string(info.param.name); });

// ---- Full-screen sprites ---------------------------------------------------

namespace {

class FullScreenTest : public GameSpriteTest, public ::testing::WithParamInterface<bool> {
protected:
    // This calls DiscTest::SetUp rather than the fixture's, so the aspect is set before the
    // managers start, and Start runs once.
    void SetUp() override {
        DiscTest::SetUp();
        HostGetConfig().wideScreen = GetParam();
        Start();
    }
};

}  // namespace

TEST_P(FullScreenTest, ThePictureCoversTheVisibleScreen) {
    const bool wide = GetParam();
    FullScreenSprite sprite(MakeTexture(512, 512));
    // A 512 x 512 texture shows its top 512 x 384, the 4:3 part.
    ExpectRect(sprite.GetTextureRect(), 0.0f, 0.0f, 512.0f, 384.0f);
    // On a wide display the 800 x 600 screen stretches to 800 x 4 / 3 ≈ 1066.667 wide, centred at
    // x ≈ -133.333, so its right edge is at ≈ 933.333.
    EXPECT_NEAR(sprite.GetPosition().x, wide ? -133.333f : 0.0f, 1e-2f);
    EXPECT_EQ(sprite.GetPosition().y, 0.0f);
    EXPECT_NEAR(sprite.GetBounds().x, wide ? 1066.667f : 800.0f, 1e-2f);
    EXPECT_NEAR(sprite.GetBounds().y, 600.0f, 1e-3f);
    sprite.Update(0.0f);
    EXPECT_NEAR(sprite.GetMesh()->vertices[1].position.x, wide ? 933.333f : 800.0f, 1e-2f);
}

TEST_P(FullScreenTest, AutomaticRatioLoadsThePictureForTheDisplay) {
    const bool wide = GetParam();
    WriteTexture("common/back.tga", 8, 8);
    WriteTexture("common/back_4x3.tga", 16, 16);
    WriteTexture("common/back_16x9.tga", 32, 32);
    FullScreenSprite sprite(MakeTexture(512, 512));
    sprite.SetPosition(5.0f, 5.0f);
    Read(sprite,
         "[FullScreenSprite] \"Background\"\n{\n"
         "    \"IsVisible\" 1\n"
         "    \"Texture\" \"<CP>/back.tga\"\n"
         "    \"Automatic Ratio\" 1\n"
         "    [Fadeable] \"Background\"\n    {\n        \"FadingTime\" 0.5\n    }\n"
         "}\n");
    EXPECT_TRUE(sprite.autoRatio);
    // With Automatic Ratio the texture is the one for the display's aspect, loaded in place of the
    // named file.
    EXPECT_EQ(sprite.GetTexture()->GetName(), String(wide ? "common/back_16x9.tga" : "common/back_4x3.tga"));
    EXPECT_FLOAT_EQ(sprite.fadingTime, 0.5f);
    // The read puts the sprite back on the screen's extent, so the position set before the read is
    // not kept.
    EXPECT_NEAR(sprite.GetPosition().x, wide ? -133.333f : 0.0f, 1e-2f);  // the extent again
    ExpectRect(sprite.GetTextureRect(), 0.0f, 0.0f, 512.0f, 384.0f);
    // Written without the display's suffix.
    const std::string text = Write(sprite, "Background");
    // The display's suffix is dropped on writing, so the settings name the plain file.
    EXPECT_NE(text.find("\"Texture\" \"<CP>/back.tga\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Automatic Ratio\" 1"), std::string::npos) << text;

    // Switching Automatic Ratio off loads the named file itself.
    Read(sprite,
         "[FullScreenSprite] \"Background\"\n{\n    \"Texture\" \"<CP>/back.tga\"\n    \"Automatic Ratio\" 0\n}\n");
    EXPECT_EQ(sprite.GetTexture()->GetName(), String("common/back.tga"));
}

INSTANTIATE_TEST_SUITE_P(Aspects, FullScreenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Standard"; });

// ---- Particle sprites ------------------------------------------------------

TEST_F(GameSpriteTest, AParticleSpriteBlendsItsOwnWayAndTheNextBatchesNormally) {
    Texture* texture = MakeTexture(8, 8);
    ParticleSprite particle(texture);
    // The particle's material holds exactly three states: both blend factors and the texture
    // binding.
    particle.SetBlending(RS::BLEND_ONE, RS::BLEND_ONE);
    const RenderStates& states = particle.GetMaterial().GetRenderStates();
    EXPECT_EQ(states.Count(), 3);  // the two factors and the texture binding
    ASSERT_NE(states.Find(RS::SOURCE_BLEND, -1), nullptr);
    EXPECT_EQ(states.Find(RS::SOURCE_BLEND, -1)->GetInt(), RS::BLEND_ONE);
    EXPECT_EQ(states.Find(RS::DESTINATION_BLEND, -1)->GetInt(), RS::BLEND_ONE);
    EXPECT_EQ(states.GetTexture(RS::TEXTURE, 0), texture);
    // The tidy-up states are the sprite manager's global ones, which bring blending back to normal
    // for the next batch.
    EXPECT_TRUE(particle.GetMaterial().GetTidyUp() == SpriteManager::Instance()->GetGlobalRenderStates());

    ImageSprite plain(texture);
    plain.SetPosition(20.0f, 0.0f);
    HostGXClearLog();
    SpriteManager::Instance()->BeginRender();
    particle.Render();
    plain.Render();
    SpriteManager::Instance()->EndRender();
    // The blend factors last set before each batch's display list.
    std::vector<std::pair<s64, s64>> factors;
    // -1 stands for no blend mode seen yet. Each display-list call records the blend mode last set
    // before it.
    std::pair<s64, s64> current(-1, -1);
    for (const HostGXRecord& record : HostGXGetLog()) {
        if (record.call == HOST_GX_GXSetBlendMode) {
            current = {record.Int(1), record.Int(2)};
        } else if (record.call == HOST_GX_GXCallDisplayList) {
            factors.push_back(current);
        }
    }
    ASSERT_EQ(factors.size(), 2u);
    EXPECT_EQ(factors[0], (std::pair<s64, s64>(GX_BL_ONE, GX_BL_ONE)));
    // The plain sprite draws with source alpha over inverse source alpha, so the particle's
    // additive mode did not carry over.
    EXPECT_EQ(factors[1], (std::pair<s64, s64>(GX_BL_SRCALPHA, GX_BL_INVSRCALPHA)));
}

// ---- Image sprite proxy ----------------------------------------------------

TEST_F(GameSpriteTest, TheProxyReadsTheKeysIntoItsSpriteWithoutSuffixes) {
    WriteTexture("common/hud_Textures/hud.tga", 32, 32);
    ImageSprite sprite(MakeTexture(8, 8));
    ImageSpriteProxy proxy;
    // A proxy without a sprite reads nothing and writes an empty text.
    Read(proxy, "[ImageSprite] \"Proxy\"\n{\n    \"Position\" 9 9\n}\n");  // no sprite: nothing
    EXPECT_EQ(sprite.GetPosition(), Vector2(0.0f, 0.0f));
    EXPECT_EQ(Write(proxy, "Proxy"), "");

    proxy.sprite = &sprite;
    Read(proxy,
         "[ImageSprite] \"Proxy\"\n{\n"
         "    \"Texture\" \"<CP>/hud_<TP>/hud.tga\"\n"
         "    \"Position\" 9 9\n"
         "    \"Rotation (degree)\" -90\n"
         "}\n");
    // The proxy adds no platform suffix: the plain hud.tga is loaded although the path names a
    // platform texture.
    EXPECT_EQ(sprite.GetTexture()->GetName(), String("common/hud_Textures/hud.tga"));
    EXPECT_EQ(sprite.GetPosition(), Vector2(9.0f, 9.0f));
    EXPECT_FLOAT_EQ(sprite.GetRotation(), -Math::PI / 2.0f);

    // Converted names of either platform are written as their sources.
    sprite.GetTexture()->SetName("data\\pc\\Pic.pc");
    const std::string text = Write(proxy, "Proxy");
    EXPECT_NE(text.find("[ImageSprite] \"Proxy\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Texture\" \"<CP>\\Pic.tga\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Fadeable"), std::string::npos) << text;
}
