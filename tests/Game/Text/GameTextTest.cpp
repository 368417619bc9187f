/*
 * Checks three pieces of the text layer: ParamString substitution of named parameters,
 * GameFontStyle settings that pick a registered font by face, and GameText objects that take their
 * string from the text tables by id and their style from the "Font Styles" cast. ReadSettings
 * feeds a named settings block to an object, and the tests then read the object's fields back. The
 * GameTextTest fixture initialises the TextDisplay singleton after the base setup and owns two
 * Font objects that tests register by name. The display therefore holds addresses into the fixture
 * until TearDown drops them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Text/GameFontStyle.h"
#include "Game/Text/GameText.h"
#include "Game/Text/ParamString.h"
#include "GameTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"
#include "SettingsText.h"

namespace {

class GameTextTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        TextDisplay::Instance()->Init();
    }
    void TearDown() override {
        // The fonts are the test's, not the display's.
        for (const char* name : {"normal", "heading"}) {
            // Both names are dropped even when a test registered one or none, or dropped one
            // itself, as the font-style test does.
            TextDisplay::Instance()->DropFont(name);
        }
        GameTest::TearDown();
    }

    // Only the addresses of these fonts matter: tests compare a style's font pointer against them.
    Font normal;
    Font heading;
};

class ParamStringTest : public GameTest {};

// The test reads "Color 1" back with green 0. "Scale X" 2 leaves scale Y at its default 1,
// "Decoration" 2 reads as DECORATION_SHADOW and "Font Face" 3 as FONT_FACE_HEADING.
const char* const HEADING_STYLE =
    "[GameFontStyle] \"Title\"\n"
    "{\n"
    "    \"Color 1\" 1 0 0 1\n"
    "    \"Has Gradient\" 1\n"
    "    \"Scale X\" 2\n"
    "    \"Decoration\" 2\n"
    "    \"Font Face\" 3\n"
    "}\n";

}  // namespace

TEST_F(ParamStringTest, NamesAreReplacedWithoutRegardToCaseInListOrder) {
    ParamString::Param animal("%animal", "seal");
    ParamString::Param place("%place", "the %ANIMAL rock");
    // Only "%animal" is in the list, so "%place" stays literal, while "%ANIMAL" matches despite
    // its case.
    EXPECT_STREQ(ParamString::Create("A %ANIMAL on %place.", {&animal}).CStr(), "A seal on %place.");
    // A later parameter sees what earlier ones put in; an earlier one does not.
    EXPECT_STREQ(ParamString::Create("%place and %animal", {&place, &animal}).CStr(), "the seal rock and seal");
    // In reversed order, "%animal" finds nothing in "%place"; then "%place" brings in "%ANIMAL",
    // which no later parameter expands.
    EXPECT_STREQ(ParamString::Create("%place", {&animal, &place}).CStr(), "the %ANIMAL rock");
    EXPECT_STREQ(ParamString::Create("%animal, %Animal!", {&animal}).CStr(), "seal, seal!");
    EXPECT_STREQ(ParamString::Create("no names here", {&animal, &place}).CStr(), "no names here");
}

TEST_F(ParamStringTest, ListsLinkInOrderAndOwnOnlyTheirCopies) {
    ParamString::Param first("%a", "1");
    ParamString::Param second("%b", "2");
    ParamString::ParamList linked;
    // FillParamList links the caller's own parameters through their next pointers and marks the
    // list as not dynamic, so nothing is copied or freed.
    ParamString::FillParamList({&first, &second}, linked);
    EXPECT_EQ(linked.first, &first);
    EXPECT_EQ(first.next, &second);
    EXPECT_EQ(second.next, nullptr);
    EXPECT_FALSE(linked.dynamic);

    // CreateParamList returns a list the caller deletes; its nodes are copies marked dynamic,
    // carrying the values in the original order.
    ParamString::ParamList* owned = ParamString::CreateParamList({&first, &second});
    ASSERT_NE(owned->first, nullptr);
    EXPECT_NE(owned->first, &first);
    EXPECT_TRUE(owned->dynamic);
    EXPECT_TRUE(owned->first->dynamic);
    EXPECT_STREQ(owned->first->next->value.CStr(), "2");
    EXPECT_STREQ(ParamString::Create("%a%b", *owned).CStr(), "12");
    delete owned;  // the sanitizer's leak check sees the copies go with it
}

TEST_F(GameTextTest, AFontStyleReadsItsKeysAndPicksItsFontByFace) {
    // The font is registered before reading, so the face read from the block resolves to &heading
    // during ReadSettings.
    TextDisplay::Instance()->AddFont("heading", &heading);
    GameFontStyle style;
    EXPECT_EQ(style.font, nullptr);
    ASSERT_TRUE(ReadSettings(style, HEADING_STYLE, "Title"));
    EXPECT_EQ(style.fontFace, GameFontStyle::FONT_FACE_HEADING);
    EXPECT_EQ(style.font, &heading);
    EXPECT_TRUE(style.hasGradient);
    EXPECT_FLOAT_EQ(style.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(style.scaleY, 1.0f);
    EXPECT_EQ(style.decoration, FontStyle::DECORATION_SHADOW);
    EXPECT_FLOAT_EQ(style.textColor[0].green, 0.0f);
    // A face whose font is not registered leaves the style without one.
    TextDisplay::Instance()->DropFont("heading");
    // ReloadFont looks the face up again in the display, which now lacks "heading".
    style.ReloadFont();
    EXPECT_EQ(style.font, nullptr);
}

TEST_F(GameTextTest, ATextReadsItsIdAndItsStyleFromTheStylesCast) {
    // The English tables must come from the "common" disc before TextManager::Init, since id 4000
    // is resolved while the text reads its settings.
    UseSampleDisc("common");
    TextManager::Instance()->Init(LANGUAGE_ENGLISH);
    TextDisplay::Instance()->AddFont("normal", &normal);
    Cast* styles = CastManager::Instance()->CreateCast("Font Styles", "<CP>/settings/FontStyles.txt",
                                                       Cast::GROUP_PERSISTENT, false);
    // The disc is switched before LoadSettings, which reads the cast's file from it.
    UseSampleDisc("common/settings");
    CastManager::Instance()->LoadSettings(styles, nullptr);
    ASSERT_NE(styles->FindMember("Normal"), nullptr);

    GameText text;
    // "Horizontal Alignment" 2 reads as CENTER, and the nested [Fadeable] block sets fadingTime on
    // the same object.
    ASSERT_TRUE(ReadSettings(text,
                             "[GameText] \"Caption\"\n{\n    \"Text ID\" 4000\n    \"Font Style\" \"Normal\"\n"
                             "    \"Horizontal Alignment\" 2\n    \"Text Area Size\" 300 40\n"
                             "    [Fadeable] \"Fadeable\"\n    {\n        \"FadingTime\" 0.5\n    }\n}\n",
                             "Caption"));
    EXPECT_STREQ(text.text.CStr(), "You are the new vet in charge.");
    EXPECT_EQ(text.fontStyle, dynamic_cast<GameFontStyle*>(styles->FindMember("Normal")->object));
    EXPECT_EQ(text.fontStyle->font, &normal);
    EXPECT_EQ(text.horizontalAlignment, TextDisplay::CENTER);
    EXPECT_FLOAT_EQ(text.fadingTime, 0.5f);

    // A style that the cast does not hold: none, so the display's current style draws.
    text.fontStyleName = "Nonexistent";
    text.ReloadFontStyle();
    EXPECT_EQ(text.fontStyle, nullptr);
    // The styles the file created go with their cast, as at the program's exit.
    CastManager::Instance()->DestroyGroup(Cast::GROUP_PERSISTENT);
}

TEST_F(GameTextTest, TextIdMinusOneKeepsTheTextOfCode) {
    GameText text;
    EXPECT_STREQ(text.text.CStr(), "dummy text");
    // Id -1 means no string is fetched, so the default stays; the result of ReadSettings is not
    // checked here.
    ReadSettings(text, "[GameText] \"Plain\"\n{\n    \"Text ID\" -1\n}\n", "Plain");
    EXPECT_STREQ(text.text.CStr(), "dummy text");
    text.text = "set by code";
    // Update likewise leaves a code-set text untouched when the id is -1.
    text.Update(0.1f);
    EXPECT_STREQ(text.text.CStr(), "set by code");
}

TEST_F(GameTextTest, DrawingSavesAndRestoresTheDisplaysState) {
    TextDisplay* display = TextDisplay::Instance();
    display->AddFont("normal", &normal);
    display->SetFont("normal");
    // This display state differs from the text's own, so any of the text's settings left behind
    // would show in the checks below.
    display->globalOpacity = 0.7f;
    display->horizontalAlignment = TextDisplay::RIGHT;
    const FRect rect = display->displayRect;
    GameText text;
    text.opacity = 0.25f;
    text.horizontalAlignment = TextDisplay::CENTER;
    text.position = Vector2(10.0f, 20.0f);
    // Measuring applies the text's settings to the display. Afterwards opacity, alignment, rect
    // and font are as before and both stacks are empty, so every push was popped.
    text.GetTextArea(Vector2(100.0f, 100.0f));
    EXPECT_FLOAT_EQ(display->globalOpacity, 0.7f);
    EXPECT_EQ(display->horizontalAlignment, TextDisplay::RIGHT);
    EXPECT_FLOAT_EQ(display->displayRect.x, rect.x);
    EXPECT_TRUE(display->GetStyleStack().empty());
    EXPECT_TRUE(display->GetSettingStack().empty());
    EXPECT_EQ(display->fontStyle.font, &normal);
}

TEST_F(GameTextTest, ValuesOutsideTheTablesKeepTheDefaults) {
    GameFontStyle style;
    // 7 is outside the decoration table and -2 outside the face table, so both values are ignored.
    ReadSettings(style, "[GameFontStyle] \"Odd\"\n{\n    \"Decoration\" 7\n    \"Font Face\" -2\n}\n", "Odd");
    EXPECT_EQ(style.decoration, FontStyle::DECORATION_NONE);
    EXPECT_EQ(style.fontFace, GameFontStyle::FONT_FACE_NORMAL);
    GameText text;
    // 9 and -1 are outside the alignment tables, leaving LEFT and TOP.
    ReadSettings(text, "[GameText] \"Odd\"\n{\n    \"Horizontal Alignment\" 9\n    \"Vertical Alignment\" -1\n}\n", "Odd");
    EXPECT_EQ(text.horizontalAlignment, TextDisplay::LEFT);
    EXPECT_EQ(text.verticalAlignment, TextDisplay::TOP);
    // A text id that the tables lack shows the missing-text mark, not garbage.
    ReadSettings(text, "[GameText] \"Odd\"\n{\n    \"Text ID\" 123456\n}\n", "Odd");
    EXPECT_STREQ(text.text.CStr(), "(#123456)");
}
