/*
 * Tests the text display's markup parser, glyph drawing, line layout and style and settings
 * stacks, using a synthetic test font whose glyph sizes produce the expected numbers. Each fixture
 * starts the graphics manager, then the sprite manager, then the display, registers the fixture's
 * font as "default" and resets the display. Drawing tests run one sprite frame and decode the
 * recorded GX draws into index lists. They then look those indices up in the sprite manager's
 * batch buffer, building one GlyphQuad for each six indices and tagging it with the material of
 * its batch. The host's report log is drained before each check, so a check sees only the messages
 * its own calls produced.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "HostTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Text/Font.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"
#include "TestFont.h"

namespace {

// Compared directly with vertex colours, so these are written in the batch's packed layout; Packed
// builds other values in the same way.
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t RED = 0xFF0000FFu;
constexpr uint32_t BLUE = 0x0000FFFFu;
constexpr uint32_t GREEN = 0x00FF00FFu;

// A colour of byte components as the batch stores it.
uint32_t Packed(int r, int g, int b, int a) { return Mesh2d::PackColor(Color(r, g, b, a)); }

// One glyph quad as the sprite manager collected it: corners and texture
// coordinates in vertex order (top left, top right, bottom right, bottom
// left), packed colours and the batch's material.
struct GlyphQuad {
    // Italic and rotated glyphs make the quad non-rectangular, so the helpers below each read
    // specific corners rather than assuming a rectangle.
    Vector2 corner[4];
    Vector2 uv[4];
    uint32_t color[4] = {};
    // The material of the draw that produced the quad; tests use it to tell fonts apart.
    const Material* material = nullptr;

    // Left reads the bottom-left corner, so an italic slant, which moves only the top corners,
    // leaves it unchanged; Width likewise measures the bottom edge and Height the left edge.
    float Left() const { return corner[3].x; }
    float Top() const { return corner[0].y; }
    float Width() const { return corner[2].x - corner[3].x; }
    float Height() const { return corner[3].y - corner[0].y; }
};

// The tokens in short: [word], _ for a space, <command>, ~ for an empty token.
std::string Describe(const std::vector<TextToken>& tokens) {
    // For example, the tokens of " a b" describe as "_ [a] _ [b]"; one space separates items and
    // none comes before the first.
    std::string out;
    for (const TextToken& token : tokens) {
        out += out.empty() ? "" : " ";
        switch (token.type) {
            case TEXT: out += "[" + std::string(token.text.CStr()) + "]"; break;
            case SPACE: out += "_"; break;
            case COMMAND: out += "<" + std::string(token.text.CStr()) + ">"; break;
            case EMPTY: out += "~"; break;
        }
    }
    return out;
}

class TextDisplayTest : public HostTest {
protected:
    // HostTest is set up first so the host exists before any manager starts; Start is separate so
    // the wide-screen fixture can change the config between the two.
    void SetUp() override {
        HostTest::SetUp();
        Start();
    }

    void Start() {
        // Each start is asserted, so a failure ends the test before later steps use a manager that
        // never started.
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        ASSERT_TRUE(SpriteManager::Instance()->Init());
        ASSERT_TRUE(Display()->Init());
        // The fixture owns the font through normal and the display gets only the pointer, so a
        // test that makes the display delete it must release normal.
        normal.reset(TestFont::Create(10.0f));
        Display()->AddFont("default", normal.get());
        // Reset puts the display into its default style, with the "default" font current, as the
        // Reset test checks.
        Display()->Reset();
        // Draws and reports left by setup are cleared so that every test starts with an empty draw
        // list and log.
        HostGXClearDraws();
        Reports();
    }

    static TextDisplay* Display() { return TextDisplay::Instance(); }

    // The tokens of a text, parsed and (with a rectangle) laid out.
    static std::vector<TextToken> Parse(const char* text) {
        std::vector<TextToken> tokens;
        Display()->ParseText(text, tokens);
        return tokens;
    }
    static std::vector<TextToken> LaidOut(const char* text, const FRect& rect) {
        std::vector<TextToken> tokens = Parse(text);
        Display()->Layout(tokens, rect);
        return tokens;
    }

    // The quads of one frame in which `draw` runs.
    static std::vector<GlyphQuad> Frame(const std::function<void()>& draw) {
        // Draws from earlier frames are cleared so that Collected reads only this frame's batches,
        // and it reads them only after EndRender.
        HostGXClearDraws();
        SpriteManager::Instance()->BeginRender();
        draw();
        SpriteManager::Instance()->EndRender();
        return Collected();
    }
    // The default rectangle's origin (100, 50) is where the 100 and 50 in most expected positions
    // come from.
    static std::vector<GlyphQuad> Drawn(const char* text, const FRect& rect = FRect(100.0f, 50.0f, 700.0f, 500.0f)) {
        return Frame([&] { Display()->Draw(text, rect); });
    }

    // Every quad of the recorded draws, read back from the batch buffer.
    static std::vector<GlyphQuad> Collected() {
        std::vector<GlyphQuad> quads;
        Mesh* mesh = SpriteManager::Instance()->GetRenderMesh();
        VertexUnit* unit = mesh->GetVertexUnit();
        // A read-only lock gives direct access to the vertices; the Unlock at the end releases it
        // before the next frame writes again.
        unit->Lock(0, 0, -1, LOCKFLAG_READONLY);
        const Mesh2d::Vertex* vertices = static_cast<const Mesh2d::Vertex*>(unit->GetLockedData());
        const HostGXDraws& draws = HostGXGetDraws();
        for (size_t d = 0; d < draws.size(); ++d) {
            std::vector<u32> indices;
            // Each decoded vertex is a list of attribute indices; its first entry selects a whole
            // Mesh2d::Vertex, and position, texture coordinate and colour are all read from that
            // one vertex.
            for (const std::vector<u32>& vertex : HostGXDecodeDraw(draws[d])) {
                indices.push_back(vertex.front());
            }
            // Each quad is the triangles 0, 1, 3 and 1, 2, 3.
            for (size_t k = 0; k + 5 < indices.size(); k += 6) {
                GlyphQuad quad;
                // With the triangles 0, 1, 3 and 1, 2, 3, the positions k, k+1, k+4 and k+2 hold
                // corners 0, 1, 2 and 3: the third index is corner 3 and the fifth is corner 2.
                const u32 order[4] = {indices[k], indices[k + 1], indices[k + 4], indices[k + 2]};
                for (int i = 0; i < 4; ++i) {
                    const Mesh2d::Vertex& vertex = vertices[order[i]];
                    quad.corner[i] = Vector2(vertex.position.x, vertex.position.y);
                    quad.uv[i] = vertex.uvs;
                    quad.color[i] = vertex.color;
                }
                // The batch index is taken to be the draw index, one draw for each batch.
                quad.material = mesh->GetBatchMaterial(static_cast<int>(d));
                quads.push_back(quad);
            }
        }
        unit->Unlock();
        return quads;
    }

    // Both coordinates of corners 0 and 2 are checked, but only the x of corners 1 and 3; their y
    // values are left unchecked.
    static void ExpectUpright(const GlyphQuad& quad, float x, float y, float width, float height) {
        EXPECT_FLOAT_EQ(quad.corner[0].x, x);
        EXPECT_FLOAT_EQ(quad.corner[0].y, y);
        EXPECT_FLOAT_EQ(quad.corner[2].x, x + width);
        EXPECT_FLOAT_EQ(quad.corner[2].y, y + height);
        EXPECT_FLOAT_EQ(quad.corner[1].x, x + width);
        EXPECT_FLOAT_EQ(quad.corner[3].x, x);
    }

    // Only the first and third texture corners are compared, which is enough to fix an
    // axis-aligned source rectangle.
    static void ExpectSource(const GlyphQuad& quad, const FRect& source) {
        EXPECT_FLOAT_EQ(quad.uv[0].x, source.x);
        EXPECT_FLOAT_EQ(quad.uv[0].y, source.y);
        EXPECT_FLOAT_EQ(quad.uv[2].x, source.x + source.width);
        EXPECT_FLOAT_EQ(quad.uv[2].y, source.y + source.height);
    }

    // Corners 0 and 1 carry the top colour and 2 and 3 the bottom, as a gradient sets them.
    static void ExpectColors(const GlyphQuad& quad, uint32_t top, uint32_t bottom) {
        EXPECT_EQ(quad.color[0], top);
        EXPECT_EQ(quad.color[1], top);
        EXPECT_EQ(quad.color[2], bottom);
        EXPECT_EQ(quad.color[3], bottom);
    }

    // Glyphs drawn in the fixture's default font carry this material.
    const Material* NormalMaterial() const { return &normal->material; }

    std::unique_ptr<Font> normal;
};

// ---- The markup ---------------------------------------------------------------

struct ParseCase {
    // The name becomes the gtest test name through the INSTANTIATE lambda, so it may contain only
    // letters, digits and underscores.
    const char* name;
    const char* text;
    // The expected tokens in Describe's short form.
    const char* tokens;
};

// gtest calls this to print a parameter in failure messages; it prints just the name so that texts
// with control or high bytes stay readable.
void PrintTo(const ParseCase& value, std::ostream* out) { *out << value.name; }

class ParseTest : public TextDisplayTest, public ::testing::WithParamInterface<ParseCase> {};

// The cases show that entities turn into their character inside a word, that a wide-character
// entity or a cut one becomes its own token, and that an unclosed '<' turns the rest into a word.
// They also show that empty tags and a trailing '<' vanish, that blanks and '<' belong to a tag's
// text, and that every blank is its own space token.
const ParseCase PARSE_CASES[] = {
    {"EntitiesInsideAWord", "a &lt;b&gt; c", "[a] _ [<b>] _ [c]"},
    {"WideCharacterEntity", "x &x30A2; y", "[x] _ [&x30A2;] _ [y]"},
    {"WideCharacterEndsTheWord", "ab&x30A2;cd", "[ab] [&x30A2;] [cd]"},
    {"WideCharacterCutAtTheEnd", "ab&x3", "[ab] [&x3]"},
    {"UnterminatedTag", "abc<color", "[abc] [color]"},
    {"TagBetweenWords", "<color 255 0 0>red</color>", "<color 255 0 0> [red] </color>"},
    {"EmptyTagsAndWords", "a<>b<", "[a] [b]"},
    {"BlanksAndLessInsideATag", "x< a<b >y", "[x] < a<b > [y]"},
    {"OrdinaryGreaterAndAmpersand", "a>b&c &l &lt", "[a>b&c] _ [&l] _ [&lt]"},
    {"TabsAndNewlinesAreCharacters", "tab\tand\nline", "[tab\tand\nline]"},
    {"EveryBlankIsASpace", " a  b ", "_ [a] _ _ [b] _"},
    {"AccentedBytes", "Gr\xFC\xDF" "e &lt;\xC9&gt;", "[Gr\xFC\xDF" "e] _ [<\xC9>]"},
    {"Empty", "", ""},
};

TEST_P(ParseTest, TheTextIsCutIntoTokens) {
    // Parsing only: no layout runs, so no token gets a line or a position.
    EXPECT_EQ(Describe(Parse(GetParam().text)), GetParam().tokens);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseTest, ::testing::ValuesIn(PARSE_CASES),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST_F(TextDisplayTest, RunsLongerThanTheLimitAreCutWithAWarning) {
    const std::string longRun(5000, 'M');
    // The four cases put an over-long run in a word, in a command, in an unterminated tag and
    // after an entity.
    const std::string kept(TextDisplay::MAX_RUN_LENGTH, 'M');
    struct {
        std::string text;
        std::string tokens;
    } cases[] = {
        {longRun + " b", "[" + kept + "] _ [b]"},
        {"<" + longRun + "> b", "<" + kept + "> _ [b]"},
        {"a <" + longRun, "[a] _ [" + kept + "]"},
        {"&lt;" + longRun, "[<" + kept.substr(1) + "]"},
    };
    for (const auto& expected : cases) {
        EXPECT_EQ(Describe(Parse(expected.text.c_str())), expected.tokens);
        // Reports drains the log, so each case must produce its own warning.
        EXPECT_NE(Reports().find("more than 4095 characters is cut"), std::string::npos);
    }
    // A run of exactly the limit is kept whole and raises no warning.
    EXPECT_EQ(Describe(Parse(kept.c_str())), "[" + kept + "]");
    EXPECT_EQ(Reports().find("is cut"), std::string::npos);
}

// ---- Drawing glyphs -------------------------------------------------------------

TEST_F(TextDisplayTest, EachByteIsOneQuadOfItsGlyphInOneBatch) {
    const std::vector<GlyphQuad> quads = Drawn("Mia");
    // One quad for each byte; a single font gives a single draw.
    ASSERT_EQ(quads.size(), 3u);
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    // The pen moves by each glyph's width: M is 10, i is 2 and a is 6, so the quads start at 100,
    // 110 and 112.
    ExpectUpright(quads[0], 100.0f, 50.0f, 10.0f, 10.0f);
    ExpectUpright(quads[1], 110.0f, 50.0f, 2.0f, 10.0f);
    ExpectUpright(quads[2], 112.0f, 50.0f, 6.0f, 10.0f);
    const char* text = "Mia";
    for (int i = 0; i < 3; ++i) {
        ExpectSource(quads[static_cast<size_t>(i)], TestFont::Source(text[i], 10.0f));
        ExpectColors(quads[static_cast<size_t>(i)], WHITE, WHITE);
        EXPECT_EQ(quads[static_cast<size_t>(i)].material, NormalMaterial());
    }
}

TEST_F(TextDisplayTest, SpacingKerningAndFixedDigitsMoveThePen) {
    // spacingX is added after every glyph, the kerning entry applies only between A and V, and
    // turning off proportional numbers gives digits a fixed advance.
    normal->spacingX = 1.0f;
    normal->kerningInfo["AV"] = -2.0f;
    normal->proportionalNumbers = false;
    // Each letter advances 7 (6 plus 1 of spacing) and the digit advances 6 (the widest digit, 5,
    // plus 1), less 2 of kerning: 18.
    EXPECT_FLOAT_EQ(Display()->GetTextWidth("AV1"), 7.0f + 7.0f + 6.0f - 2.0f);
    const std::vector<GlyphQuad> quads = Drawn("AV1");
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0].Left(), 100.0f);
    EXPECT_FLOAT_EQ(quads[1].Left(), 105.0f);  // 6 + 1 of spacing - 2 of kerning
    // A digit advances by the widest digit and is centred by a third of the difference.
    EXPECT_FLOAT_EQ(quads[2].Left(), 112.0f + 2.0f / 3.0f);
    // The quad keeps the digit's own width of 3; only its position is centred in the fixed
    // advance.
    EXPECT_FLOAT_EQ(quads[2].Width(), 3.0f);
}

TEST_F(TextDisplayTest, AMissingCharacterDrawsNothingAndAdvancesOnlyBySpacing) {
    normal->spacingX = 1.0f;
    // The test font has no '~', so it adds only the spacing: 11 for each M (10 plus 1) and 1 for
    // the missing character, 23 in all.
    EXPECT_FLOAT_EQ(Display()->GetTextWidth("M~M"), 11.0f + 1.0f + 11.0f);
    const std::vector<GlyphQuad> quads = Drawn("M~M");
    ASSERT_EQ(quads.size(), 2u);
    // 100 plus 11 for the first M plus 1 for the missing character.
    EXPECT_FLOAT_EQ(quads[1].Left(), 112.0f);
}

TEST_F(TextDisplayTest, AccentedLettersSurviveParsingMeasuringAndDrawing) {
    const char* text = "Gr\xFC\xDF" "e \xC4rger";
    // The two high bytes measure 7 each, so they are looked up as single glyph codes rather than
    // dropped or merged with their neighbours.
    EXPECT_FLOAT_EQ(Display()->GetTextWidth("Gr\xFC\xDF" "e"), 6.0f + 6.0f + 7.0f + 7.0f + 6.0f);
    const std::vector<GlyphQuad> quads = Drawn(text);
    // Eleven bytes, but the space draws nothing, so there are ten quads.
    ASSERT_EQ(quads.size(), 10u);
    const std::string glyphs = "Gr\xFC\xDF" "e\xC4rger";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // The cast through unsigned char makes high bytes give codes from 128 to 255 instead of
        // negative ints.
        const int code = static_cast<unsigned char>(glyphs[i]);
        ExpectSource(quads[i], TestFont::Source(code, 10.0f));
        EXPECT_FLOAT_EQ(quads[i].Width(), TestFont::Width(code)) << "glyph " << i;
    }
    EXPECT_FLOAT_EQ(quads[5].Left(), 100.0f + 32.0f + 5.0f);  // the second word after the space
}

TEST_F(TextDisplayTest, ColorTagsColourTheirWordsAndClosingsRestore) {
    // textColor[0] and textColor[1] are the top and bottom colours that ExpectColors checks.
    Display()->fontStyle.textColor[0] = Color(0, 255, 0, 255);
    Display()->fontStyle.textColor[1] = Color(0, 255, 0, 255);
    const std::vector<GlyphQuad> quads = Drawn("<color 255 0 0>red</color> after");
    // Three quads for "red" and five for "after"; the space between them draws none.
    ASSERT_EQ(quads.size(), 8u);
    for (size_t i = 0; i < quads.size(); ++i) {
        const uint32_t expected = i < 3 ? RED : GREEN;
        ExpectColors(quads[i], expected, expected);
    }
    // A fourth number sets the alpha.
    EXPECT_EQ(Drawn("<color 0 0 255 128>b")[0].color[0], Packed(0, 0, 255, 128));
}

TEST_F(TextDisplayTest, GradientsColourTopAndBottom) {
    // Six numbers give opaque top and bottom colours, a seventh adds the top alpha and an eighth
    // the bottom alpha. A later color tag replaces both ends with one colour.
    const struct {
        const char* text;
        uint32_t top;
        uint32_t bottom;
    } cases[] = {
        {"<gradient 255 0 0 0 0 255>ab", RED, BLUE},
        {"<gradient 255 0 0 128 0 0 255>ab", Packed(255, 0, 0, 128), BLUE},
        {"<gradient 255 0 0 128 0 0 255 64>ab", Packed(255, 0, 0, 128), Packed(0, 0, 255, 64)},
        {"<gradient 255 0 0 0 0 255><color 0 255 0>ab", GREEN, GREEN},
    };
    for (const auto& expected : cases) {
        const std::vector<GlyphQuad> quads = Drawn(expected.text);
        ASSERT_EQ(quads.size(), 2u) << expected.text;
        // The second glyph is checked, to see that the colours carry past the first.
        ExpectColors(quads[1], expected.top, expected.bottom);
    }
}

TEST_F(TextDisplayTest, ScaleSetsAndRscaleMultipliesTheSize) {
    // scale sets the size: A, 6 by 10, becomes 12 by 20. </scale> returns to 1 before rscale 0.5
    // makes B 3 by 5, placed at 100 + 12.
    const std::vector<GlyphQuad> quads = Drawn("<scale 2>A</scale><rscale 0.5>B");
    ASSERT_EQ(quads.size(), 2u);
    ExpectUpright(quads[0], 100.0f, 50.0f, 12.0f, 20.0f);
    ExpectUpright(quads[1], 112.0f, 50.0f, 3.0f, 5.0f);
    // rscale multiplies the current scale: B is 6 × 2 × 0.5 = 6 wide and 10 × 3 × 2 = 60 high, and
    // the closings bring C back to a height of 10.
    const std::vector<GlyphQuad> unequal = Drawn("<scale 2 3>A<rscale 0.5 2>B</rscale></scale>C");
    ASSERT_EQ(unequal.size(), 3u);
    EXPECT_FLOAT_EQ(unequal[0].Height(), 30.0f);
    EXPECT_FLOAT_EQ(unequal[1].Width(), 6.0f);
    EXPECT_FLOAT_EQ(unequal[1].Height(), 60.0f);
    EXPECT_FLOAT_EQ(unequal[2].Height(), 10.0f);
}

TEST_F(TextDisplayTest, ItalicSlantsTheTopAndOffsetMovesTheGlyphs) {
    // The pen runs 100, 110, then 125 after the 5-wide space. The offset draws the third M at 125
    // + 3 and 50 − 4 without moving the pen, so the fourth M lands at 125 + 10.
    const std::vector<GlyphQuad> quads = Drawn("<i>M</i>M <offset 3 -4>M</offset>M");
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[0].corner[0].x, 101.5f);  // 0.15 of the height
    // The top right corner shifts by the same 1.5 as the top left: 110 + 1.5.
    EXPECT_FLOAT_EQ(quads[0].corner[1].x, 111.5f);
    EXPECT_FLOAT_EQ(quads[0].corner[3].x, 100.0f);
    ExpectUpright(quads[1], 110.0f, 50.0f, 10.0f, 10.0f);
    ExpectUpright(quads[2], 128.0f, 46.0f, 10.0f, 10.0f);
    ExpectUpright(quads[3], 135.0f, 50.0f, 10.0f, 10.0f);
}

TEST_F(TextDisplayTest, FontTagsAndConsecutiveGlyphsOfOneFontShareABatch) {
    // The heading font is 20 tall, so its glyphs are twice the default height.
    std::unique_ptr<Font> heading(TestFont::Create(20.0f));
    Display()->AddFont("heading", heading.get());
    const std::vector<GlyphQuad> quads = Drawn("ab <font heading>cd</font> <font unknown>ef");
    ASSERT_EQ(quads.size(), 6u);
    // Three batches: normal for "ab", heading for "cd", and normal again for "ef". A change of
    // font ends a batch, but the spaces between words do not.
    EXPECT_EQ(HostGXGetDraws().size(), 3u);
    EXPECT_EQ(quads[1].material, NormalMaterial());
    EXPECT_EQ(quads[2].material, &heading->material);
    EXPECT_FLOAT_EQ(quads[2].Height(), 20.0f);
    EXPECT_EQ(quads[4].material, NormalMaterial());  // an unknown name keeps the font
    // After drawing, the style is back to the starting font, although the last font tag was never
    // closed.
    EXPECT_EQ(Display()->fontStyle.font, normal.get());
}

TEST_F(TextDisplayTest, WideCharacterEntitiesAreDrawnWithTheJapanFont) {
    // Nine quads: a, the seven characters of the entity's text, and b.
    std::vector<GlyphQuad> quads = Drawn("a &x30A2; b");
    ASSERT_EQ(quads.size(), 9u);
    for (const GlyphQuad& quad : quads) {
        EXPECT_EQ(quad.material, NormalMaterial());  // without "japan", the current font
    }
    std::unique_ptr<Font> japan(TestFont::Create(12.0f));
    Display()->AddFont("japan", japan.get());
    quads = Drawn("a &x30A2; b");
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_EQ(quads[0].material, NormalMaterial());
    for (size_t i = 1; i < 8; ++i) {
        EXPECT_EQ(quads[i].material, &japan->material);
    }
    // The japan font was created 12 tall.
    EXPECT_FLOAT_EQ(quads[1].Height(), 12.0f);
    EXPECT_EQ(quads[8].material, NormalMaterial());
    // Measured in the current style: the entity is 39 wide in the normal font.
    EXPECT_FLOAT_EQ(quads[8].Left(), 100.0f + 6.0f + 5.0f + 39.0f + 5.0f);
}

TEST_F(TextDisplayTest, DecorationsAreDrawnBeforeTheGlyphInTheirColour) {
    // The opacity multiplies every alpha, both the decoration's and the glyph's: 255 × 0.5 gives
    // 0x7F.
    Display()->globalOpacity = 0.5f;
    Display()->fontStyle.decorationOffset = Vector2(1.0f, 2.0f);
    Display()->fontStyle.decorationColor = Color(0, 0, 255, 255);
    Display()->fontStyle.decoration = FontStyle::DECORATION_OUTLINE;
    std::vector<GlyphQuad> quads = Drawn("M");
    ASSERT_EQ(quads.size(), 5u);
    // An outline draws four copies, one at each sign combination of the offset, in this order and
    // before the glyph.
    const float offsets[4][2] = {{1, 2}, {-1, 2}, {1, -2}, {-1, -2}};
    for (int i = 0; i < 4; ++i) {
        ExpectUpright(quads[static_cast<size_t>(i)], 100.0f + offsets[i][0], 50.0f + offsets[i][1], 10.0f, 10.0f);
        ExpectColors(quads[static_cast<size_t>(i)], 0x0000FF7Fu, 0x0000FF7Fu);  // alpha times the opacity
    }
    ExpectUpright(quads[4], 100.0f, 50.0f, 10.0f, 10.0f);
    ExpectColors(quads[4], 0xFFFFFF7Fu, 0xFFFFFF7Fu);

    // A shadow draws a single copy at the offset itself, then the glyph.
    Display()->fontStyle.decoration = FontStyle::DECORATION_SHADOW;
    quads = Drawn("M");
    ASSERT_EQ(quads.size(), 2u);
    ExpectUpright(quads[0], 101.0f, 52.0f, 10.0f, 10.0f);
    ExpectColors(quads[0], 0x0000FF7Fu, 0x0000FF7Fu);
}

TEST_F(TextDisplayTest, RotationTurnsQuadsAboutTheStartAndClippingCutsThem) {
    // A quarter turn about the pen start (100, 50) makes the top edge run downward: M's width of
    // 10 goes along +y and its height along −x.
    Display()->rotation = static_cast<float>(M_PI / 2.0);
    std::vector<GlyphQuad> quads = Drawn("M", FRect(100.0f, 50.0f, 200.0f, 100.0f));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_NEAR(quads[0].corner[0].x, 100.0f, 1e-4f);
    EXPECT_NEAR(quads[0].corner[0].y, 50.0f, 1e-4f);
    EXPECT_NEAR(quads[0].corner[1].x, 100.0f, 1e-4f);
    EXPECT_NEAR(quads[0].corner[1].y, 60.0f, 1e-4f);
    EXPECT_NEAR(quads[0].corner[2].x, 90.0f, 1e-4f);
    EXPECT_NEAR(quads[0].corner[2].y, 60.0f, 1e-4f);
    Display()->Reset();  // upright again

    Display()->clipping = true;
    // The clip area ends at x 103 and y 55. The first M (100 to 110, 50 to 60) keeps 3 by 5, and
    // its texture rectangle is cut to the same fractions, 0.3 and 0.5. The second M starts at 110
    // and is dropped.
    Display()->clipArea = FRect(0.0f, 0.0f, 103.0f, 55.0f);
    quads = Drawn("MM", FRect(100.0f, 50.0f, 200.0f, 100.0f));
    ASSERT_EQ(quads.size(), 1u);  // the second glyph lies outside
    ExpectUpright(quads[0], 100.0f, 50.0f, 3.0f, 5.0f);
    const FRect source = TestFont::Source('M', 10.0f);
    ExpectSource(quads[0], FRect(source.x, source.y, source.width * 0.3f, source.height * 0.5f));
}

TEST_F(TextDisplayTest, TheDisplayRectangleIsFilledWhenAskedAndTheStartMovesWithDrawAt) {
    // The display rectangle is the origin for Draw calls that pass no rectangle.
    Display()->SetDisplayRect(FRect(10.0f, 20.0f, 300.0f, 200.0f));
    Display()->drawDisplayRects = true;
    // Draw with x and y offsets the text from the display rectangle's origin: 10 + 5 and 20 + 6.
    std::vector<GlyphQuad> quads = Frame([] { Display()->Draw("M", 5.0f, 6.0f); });
    ASSERT_EQ(quads.size(), 2u);
    // The filled rectangle is drawn first, in translucent red and with a material other than the
    // font's.
    ExpectUpright(quads[0], 10.0f, 20.0f, 300.0f, 200.0f);
    ExpectColors(quads[0], Packed(255, 0, 0, 50), Packed(255, 0, 0, 50));
    EXPECT_NE(quads[0].material, NormalMaterial());
    ExpectUpright(quads[1], 15.0f, 26.0f, 10.0f, 10.0f);
    Display()->drawDisplayRects = false;
    quads = Frame([] { Display()->Draw("M"); });
    ASSERT_EQ(quads.size(), 1u);
    ExpectUpright(quads[0], 10.0f, 20.0f, 10.0f, 10.0f);
}

TEST_F(TextDisplayTest, OpacityAndTheLastMaterial) {
    Display()->globalOpacity = 0.2f;
    std::vector<GlyphQuad> quads = Drawn("M");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color[0], Mesh2d::PackColor(Color(1.0f, 1.0f, 1.0f, 0.2f)));
    // Without delayed drawing, no last material is kept; with it, the font material of the last
    // draw is kept.
    EXPECT_EQ(Display()->GetLastMaterial(), nullptr);
    Display()->SetDelayedDrawing(true);
    Drawn("M");
    EXPECT_EQ(Display()->GetLastMaterial(), NormalMaterial());
}

// ---- Layout ---------------------------------------------------------------------

TEST_F(TextDisplayTest, WordsBreakToTheWidthAndAnOverwideWordStandsAlone) {
    const std::vector<TextToken> tokens = LaidOut("MMMMMM MMMMMM WWWWW", FRect(0.0f, 0.0f, 100.0f, 300.0f));
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(Describe(tokens), "[MMMMMM] _ [MMMMMM] _ [WWWWW]");
    const int lines[] = {0, 0, 1, 1, 2};
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].line, lines[i]) << "token " << i;
    }
    EXPECT_FLOAT_EQ(tokens[2].screenArea.y, 10.0f);
    EXPECT_FLOAT_EQ(tokens[4].screenArea.x, 0.0f);
    EXPECT_FLOAT_EQ(tokens[4].screenArea.y, 20.0f);
    EXPECT_FLOAT_EQ(tokens[4].screenArea.width, 150.0f);
    // The first word never breaks, however wide.
    EXPECT_EQ(LaidOut("WWWWW", FRect(0.0f, 0.0f, 100.0f, 300.0f))[0].line, 0);
}

TEST_F(TextDisplayTest, BlanksAtALineStartAreDropped) {
    // A blank at the start of the first line is dropped, so M starts at the left edge.
    std::vector<GlyphQuad> quads = Drawn(" M");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].Left(), 100.0f);
    // Line 0 stays empty and has no height; the dropped blank still takes its room.
    const std::vector<TextToken> tokens = LaidOut("<br> M", FRect(100.0f, 50.0f, 700.0f, 500.0f));
    // The blank after the break is kept as an EMPTY token.
    EXPECT_EQ(Describe(tokens), "<br> ~ [M]");
    EXPECT_EQ(tokens[2].line, 1);
    quads = Drawn("<br> M");
    ASSERT_EQ(quads.size(), 1u);
    ExpectUpright(quads[0], 105.0f, 50.0f, 10.0f, 10.0f);
}

TEST_F(TextDisplayTest, CenterBreaksAndCentresUntilItsClosing) {
    // "Title" is 26 wide and is centred in 200 at 87. </center> ends centring, and the break puts
    // "Body" (quads[5] onward) at x 0 and y 10.
    const std::vector<GlyphQuad> quads = Drawn("<center>Title</center><br>Body", FRect(0.0f, 0.0f, 200.0f, 100.0f));
    ASSERT_EQ(quads.size(), 9u);
    EXPECT_FLOAT_EQ(quads[0].Left(), (200.0f - 26.0f) / 2.0f);
    ExpectUpright(quads[5], 0.0f, 10.0f, 6.0f, 10.0f);
    // In the middle of a line, <center> starts a new one.
    const std::vector<TextToken> tokens = LaidOut("ab<center>cd", FRect(0.0f, 0.0f, 200.0f, 100.0f));
    EXPECT_EQ(tokens[2].line, 1);
    EXPECT_FLOAT_EQ(tokens[2].screenArea.x, (200.0f - 12.0f) / 2.0f);
}

TEST_F(TextDisplayTest, HorizontalAlignmentMovesWholeLines) {
    const FRect rect(0.0f, 0.0f, 200.0f, 100.0f);
    // MM is 20 wide, so it starts at 200 − 20; the line after </halign> is left-aligned again.
    EXPECT_FLOAT_EQ(Drawn("<halign right>MM</halign><br>M", rect)[0].Left(), 180.0f);
    EXPECT_FLOAT_EQ(Drawn("<halign right>MM</halign><br>M", rect)[2].Left(), 0.0f);
    EXPECT_FLOAT_EQ(Drawn("<halign left>M", rect)[0].Left(), 0.0f);
    // An unknown value centres the line: (200 − 10) / 2.
    EXPECT_FLOAT_EQ(Drawn("<halign other>M", rect)[0].Left(), 95.0f);
    EXPECT_FLOAT_EQ(Drawn("<halign right>M ", rect)[0].Left(), 185.0f);  // a space at the end counts
    // With no tag, the display's own alignment applies: 200 − 10.
    Display()->horizontalAlignment = TextDisplay::RIGHT;
    EXPECT_FLOAT_EQ(Drawn("M", rect)[0].Left(), 190.0f);
}

TEST_F(TextDisplayTest, VerticalAlignmentPlacesTokensInTheirLine) {
    const std::vector<GlyphQuad> quads =
        Drawn("<scale 2>M</scale><valign bottom>M</valign><valign middle>M</valign>M", FRect(0, 0, 200, 100));
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_FLOAT_EQ(quads[0].Top(), 0.0f);
    EXPECT_FLOAT_EQ(quads[1].Top(), 10.0f);
    EXPECT_FLOAT_EQ(quads[2].Top(), 5.0f);
    EXPECT_FLOAT_EQ(quads[3].Top(), 0.0f);
    Display()->verticalAlignment = TextDisplay::BOTTOM;
    // The display's vertical alignment applies when no tag sets one.
    EXPECT_FLOAT_EQ(Drawn("<scale 2>M</scale>M", FRect(0, 0, 200, 100))[1].Top(), 10.0f);
}

TEST_F(TextDisplayTest, BlockAlignmentPlacesTheTextInTheRectangle) {
    // Four lines of 10 take 40 of the 100: bottom alignment starts at 60, middle at 30 and top at
    // 0, and the last line is 30 below the first.
    const FRect rect(0.0f, 0.0f, 800.0f, 100.0f);
    const struct {
        const char* text;
        float firstTop;
    } cases[] = {
        {"<vBlockAlign bottom>A<br>B<br>C<br>D", 60.0f},
        {"<vBlockAlign middle>A<br>B<br>C<br>D", 30.0f},
        {"<vBlockAlign top>A<br>B<br>C<br>D", 0.0f},
    };
    for (const auto& expected : cases) {
        const std::vector<GlyphQuad> quads = Drawn(expected.text, rect);
        ASSERT_EQ(quads.size(), 4u);
        EXPECT_FLOAT_EQ(quads[0].Top(), expected.firstTop) << expected.text;
        EXPECT_FLOAT_EQ(quads[3].Top(), expected.firstTop + 30.0f) << expected.text;
    }
    Display()->verticalBlockAlignment = TextDisplay::BOTTOM;
    // A single line aligned at the bottom starts at 100 − 10.
    EXPECT_FLOAT_EQ(Drawn("A", rect)[0].Top(), 90.0f);
}

TEST_F(TextDisplayTest, TheTextAreaHoldsEveryWordWithoutOffsets) {
    Display()->SetDisplayRect(FRect(10.0f, 20.0f, 300.0f, 200.0f));
    const FRect area = Display()->GetTextArea("ab cd<br><offset 50 50>M</offset>");
    EXPECT_FLOAT_EQ(area.x, 10.0f);
    EXPECT_FLOAT_EQ(area.y, 20.0f);
    EXPECT_FLOAT_EQ(area.width, 29.0f);
    EXPECT_FLOAT_EQ(area.height, 20.0f);
    for (const char* text : {"", "<br>", " "}) {
        const FRect none = Display()->GetTextArea(text);
        // Texts that draw no glyph give a rectangle whose four fields add up to 0.
        EXPECT_EQ(none.x + none.y + none.width + none.height, 0.0f) << '"' << text << '"';
    }
}

TEST_F(TextDisplayTest, LayoutTokensAndRenderDataHelpers) {
    // The display rectangle is tiny, yet GetLayoutedTokens lays out over the whole 800-wide
    // virtual screen, so right-aligned "ab cd" starts at 800 − 29.
    Display()->SetDisplayRect(FRect(300.0f, 300.0f, 10.0f, 10.0f));
    std::vector<TextToken> tokens;
    Display()->GetLayoutedTokens("<halign right>ab cd", tokens);
    // The halign command, ab, the space and cd.
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_FLOAT_EQ(tokens[1].screenArea.x, 800.0f - 29.0f);  // the whole virtual screen

    std::unique_ptr<Font> heading(TestFont::Create(20.0f));
    Display()->AddFont("heading", heading.get());
    std::vector<TextDisplay::CachedTextDisplay> data;
    // Both calls append to data, which is never cleared. Here each letter gets one entry carrying
    // the font it was drawn in: a heading and b normal, then c normal and d heading.
    Display()->CreateRenderData("<font heading>a</font> b", 0.0f, 0.0f, data);
    Display()->CreateRenderDataSimple("c <font heading>d", data);
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(data[0].font, heading.get());
    EXPECT_EQ(data[1].font, normal.get());
    EXPECT_EQ(data[2].font, normal.get());
    EXPECT_EQ(data[3].font, heading.get());
}

// ---- Bad markup -----------------------------------------------------------------

// Commands with too few words, unknown commands and closings without openings:
// each leaves the word "A" as an unmarked word would be.
struct BadMarkupCase {
    const char* name;
    const char* text;
};

void PrintTo(const BadMarkupCase& value, std::ostream* out) { *out << value.name; }

class BadMarkupTest : public TextDisplayTest, public ::testing::WithParamInterface<BadMarkupCase> {};

// Commands with too few values, unknown names, differences in case, a blank command and stray
// closings; each should behave as if the markup were absent.
const BadMarkupCase BAD_MARKUP[] = {
    {"ColorWithTwoValues", "<color 255 0>A"},
    {"ColorAlone", "<color>A</color>"},
    {"GradientWithFiveValues", "<gradient 255 0 0 0 0>A"},
    {"ScaleAlone", "<scale>A"},
    {"RscaleAlone", "<rscale>A"},
    {"OffsetWithOneValue", "<offset 5>A</offset>"},
    {"OffsetWithThreeValues", "<offset 5 6 7>A"},
    {"FontAlone", "<font>A"},
    {"UnknownFont", "<font nosuch>A"},
    {"HalignAlone", "<halign>A</halign>"},
    {"ValignAlone", "<valign>A"},
    {"VBlockAlignAlone", "<vBlockAlign>A"},
    {"UnknownCommand", "<bold>A</bold>"},
    {"CommandsAreCaseSensitive", "<COLOR 255 0 0><Scale 3>A"},
    {"BlankCommand", "<  >A"},
    {"StyleClosingsWithoutOpenings", "</color></gradient></scale></rscale></i></offset></font>A"},
    {"LayoutClosingsWithoutOpenings", "</halign></center></valign></valign>A"},
};

TEST_P(BadMarkupTest, TheWordKeepsTheStyleAndPlaceItHadAndNothingLeaks) {
    // The style is copied before drawing so that leaks into it can be compared afterwards.
    const FontStyle before = Display()->fontStyle;
    const std::vector<GlyphQuad> quads = Drawn(GetParam().text);
    ASSERT_EQ(quads.size(), 1u);
    // A stands at the rectangle's origin, unscaled at 6 by 10, white and in the normal font: no
    // bad tag moved the pen or changed the style.
    ExpectUpright(quads[0], 100.0f, 50.0f, 6.0f, 10.0f);
    ExpectColors(quads[0], WHITE, WHITE);
    EXPECT_EQ(quads[0].material, NormalMaterial());
    // No bad tag leaves anything pushed on the style stack.
    EXPECT_TRUE(Display()->GetStyleStack().empty());
    EXPECT_EQ(Display()->fontStyle.font, before.font);
    EXPECT_FLOAT_EQ(Display()->fontStyle.scaleX, before.scaleX);
    EXPECT_EQ(Display()->fontStyle.isItalic, before.isItalic);
}

INSTANTIATE_TEST_SUITE_P(Markup, BadMarkupTest, ::testing::ValuesIn(BAD_MARKUP),
                         [](const ::testing::TestParamInfo<BadMarkupCase>& info) { return info.param.name; });

TEST_F(TextDisplayTest, AFaultyOpeningStillPairsWithItsClosing) {
    // The faulty colour keeps RED but still opens a level, so its </color> closes that level and B
    // stays red; the second </color> closes the valid one and C is white.
    const std::vector<GlyphQuad> quads = Drawn("<color 255 0 0><color 1 2>A</color>B</color>C");
    ASSERT_EQ(quads.size(), 3u);
    ExpectColors(quads[0], RED, RED);
    ExpectColors(quads[1], RED, RED);
    ExpectColors(quads[2], WHITE, WHITE);
}

TEST_F(TextDisplayTest, ClosingsNeverPopTheStylesTheTextStartedWith) {
    // The caller pushes a style with scaleX 2 and then draws at scale 1 with right alignment.
    Display()->fontStyle.scaleX = 2.0f;
    Display()->PushStyle();
    Display()->fontStyle.scaleX = 1.0f;
    Display()->horizontalAlignment = TextDisplay::RIGHT;
    const std::vector<GlyphQuad> quads = Drawn("<color 255 0 0>A</color></color></scale></halign></center>B",
                                               FRect(0.0f, 0.0f, 200.0f, 100.0f));
    ASSERT_EQ(quads.size(), 2u);
    // The stray </scale> did not pop the caller's entry, so B is 6 wide, not 12.
    EXPECT_FLOAT_EQ(quads[1].Width(), 6.0f);  // not the caller's pushed scale
    ExpectColors(quads[1], WHITE, WHITE);
    // A and B together are 12 wide, so A starts at 200 − 12: the stray layout closings did not
    // undo the caller's alignment.
    EXPECT_FLOAT_EQ(quads[0].Left(), 188.0f);  // still right-aligned
    // The caller's pushed entry is still there, unchanged.
    ASSERT_EQ(Display()->GetStyleStack().size(), 1u);
    EXPECT_FLOAT_EQ(Display()->GetStyleStack()[0].scaleX, 2.0f);
}

TEST_F(TextDisplayTest, DeepNestingIsBalancedAfterTheText) {
    std::string text;
    // 10000 style openings are followed by 12000 italic closings, more than there are openings.
    for (int i = 0; i < 5000; ++i) {
        text += "<color 255 0 0><i>";
    }
    text += "A";
    for (int i = 0; i < 12000; ++i) {
        text += "</i>";
    }
    text += "B";
    std::vector<GlyphQuad> quads = Drawn(text.c_str());
    ASSERT_EQ(quads.size(), 2u);
    ExpectColors(quads[0], RED, RED);
    // A is italic: its top-left corner lies to the right of its bottom-left corner.
    EXPECT_GT(quads[0].corner[0].x, quads[0].corner[3].x);  // italic
    ExpectColors(quads[1], WHITE, WHITE);
    EXPECT_FLOAT_EQ(quads[1].corner[0].x, quads[1].corner[3].x);

    text = "";
    for (int i = 0; i < 5000; ++i) {
        // 15000 layout and scale openings are never closed.
        text += "<scale 2><valign bottom><halign right>";
    }
    quads = Drawn((text + "M").c_str(), FRect(0.0f, 0.0f, 200.0f, 100.0f));
    ASSERT_EQ(quads.size(), 1u);
    // scale sets rather than multiplies, so M is 20 by 20. It is right-aligned at 200 − 20 and at
    // the top of its own 20-high line.
    ExpectUpright(quads[0], 180.0f, 0.0f, 20.0f, 20.0f);
    // Reaching the end of the text unwinds every level the text opened.
    EXPECT_TRUE(Display()->GetStyleStack().empty());
    EXPECT_FLOAT_EQ(Display()->fontStyle.scaleX, 1.0f);
}

TEST_F(TextDisplayTest, HugeNumbersAreClampedOrDrawnWithoutHarm) {
    std::vector<GlyphQuad> quads =
        Drawn("<color 99999999999 -99999999999 300 99999999999999999999>A</color>B <scale 1e30>C</scale> D");
    ASSERT_EQ(quads.size(), 4u);
    ExpectColors(quads[0], 0xFF00FFFFu, 0xFF00FFFFu);
    ExpectColors(quads[1], WHITE, WHITE);
    // The enormous word stands on a line of its own; what follows is itself again.
    EXPECT_FLOAT_EQ(quads[2].Top(), 60.0f);
    EXPECT_FLOAT_EQ(quads[3].Left(), 100.0f);
    EXPECT_FLOAT_EQ(quads[3].Top(), quads[2].corner[3].y);
    EXPECT_FLOAT_EQ(quads[3].Width(), 6.0f);
    // The offset is beyond the float range and the two rscales multiply to 1e60, which also
    // exceeds it. B is still placed at 100 + 6 with its normal size.
    quads = Drawn("<offset 1e39 -1e39>A</offset>B <rscale 1e30><rscale 1e30>C");
    ASSERT_EQ(quads.size(), 3u);
    ExpectUpright(quads[1], 106.0f, 50.0f, 6.0f, 10.0f);
    EXPECT_TRUE(Display()->GetStyleStack().empty());
}

// ---- Settings and life cycle ----------------------------------------------------

TEST_F(TextDisplayTest, ResetRestoresTheStyleAndKeepsTheRest) {
    std::unique_ptr<Font> other(TestFont::Create(12.0f));
    Display()->AddFont("other", other.get());
    EXPECT_EQ(Display()->fontStyle.font, normal.get());  // a font is current already
    Display()->SetFont("other");
    Display()->fontStyle.textColor[0] = Color::RED;
    Display()->fontStyle.hasGradient = true;
    Display()->fontStyle.scaleX = 3.0f;
    Display()->fontStyle.isItalic = true;
    Display()->horizontalAlignment = TextDisplay::CENTER;
    Display()->verticalAlignment = TextDisplay::BOTTOM;
    Display()->verticalBlockAlignment = TextDisplay::BOTTOM;
    Display()->SetDisplayRect(FRect(1.0f, 2.0f, 3.0f, 4.0f));
    Display()->globalOpacity = 0.5f;
    Display()->SetGlobalScale(2.0f, 3.0f);
    Display()->PushStyle();
    Display()->PushSettings();
    // Reset restores the "default" font, the colours, the gradient, the scale, the per-line
    // alignments and the global scale, and it empties the style stack. It keeps italic, block
    // alignment, the display rectangle, the opacity and the settings stack.
    Display()->Reset();
    EXPECT_EQ(Display()->fontStyle.font, normal.get());
    EXPECT_FLOAT_EQ(Display()->fontStyle.textColor[0].green, 1.0f);
    EXPECT_FALSE(Display()->fontStyle.hasGradient);
    EXPECT_FLOAT_EQ(Display()->fontStyle.scaleX, 1.0f);
    EXPECT_EQ(Display()->horizontalAlignment, TextDisplay::LEFT);
    EXPECT_EQ(Display()->verticalAlignment, TextDisplay::TOP);
    EXPECT_FLOAT_EQ(Display()->globalScaleX, 1.0f);
    EXPECT_FLOAT_EQ(Display()->globalScaleY, 1.0f);
    EXPECT_TRUE(Display()->GetStyleStack().empty());
    EXPECT_TRUE(Display()->fontStyle.isItalic);
    EXPECT_EQ(Display()->verticalBlockAlignment, TextDisplay::BOTTOM);
    EXPECT_FLOAT_EQ(Display()->displayRect.width, 3.0f);
    EXPECT_FLOAT_EQ(Display()->globalOpacity, 0.5f);
    EXPECT_EQ(Display()->GetSettingStack().size(), 1u);

    // Without a "default" font the current one stays.
    Display()->RemoveFont("default");
    // The removed font can no longer be chosen, so Reset keeps "other".
    Display()->SetFont("other");
    Display()->Reset();
    EXPECT_EQ(Display()->fontStyle.font, other.get());
    normal.release();  // RemoveFont deleted it
}

TEST_F(TextDisplayTest, StacksSaveAndRestoreAndRefuseToPopWhenEmpty) {
    // PushSettings saves the horizontal, vertical and block alignments and the display rectangle;
    // PopSettings restores all four.
    Display()->horizontalAlignment = TextDisplay::RIGHT;
    Display()->SetDisplayRect(FRect(1.0f, 2.0f, 3.0f, 4.0f));
    Display()->PushSettings();
    Display()->horizontalAlignment = TextDisplay::CENTER;
    Display()->verticalAlignment = TextDisplay::BOTTOM;
    Display()->verticalBlockAlignment = TextDisplay::CENTER;
    Display()->SetDisplayRect(FRect(0.0f, 0.0f, 800.0f, 600.0f));
    Display()->PopSettings();
    EXPECT_EQ(Display()->horizontalAlignment, TextDisplay::RIGHT);
    EXPECT_EQ(Display()->verticalAlignment, TextDisplay::TOP);
    EXPECT_EQ(Display()->verticalBlockAlignment, TextDisplay::TOP);
    EXPECT_FLOAT_EQ(Display()->displayRect.y, 2.0f);

    // The style stack saves and restores fontStyle in the same way.
    Display()->fontStyle.scaleY = 2.0f;
    Display()->PushStyle();
    Display()->fontStyle.scaleY = 5.0f;
    Display()->PopStyle();
    EXPECT_FLOAT_EQ(Display()->fontStyle.scaleY, 2.0f);
    // The log is drained so the next read holds only the two pop warnings.
    Reports();
    // Both stacks are now empty: each pop logs a warning and changes nothing.
    Display()->PopStyle();
    Display()->PopSettings();
    const std::string log = Reports();
    EXPECT_NE(log.find("PopStyle on an empty style stack"), std::string::npos);
    EXPECT_NE(log.find("PopSettings on an empty settings stack"), std::string::npos);
    EXPECT_FLOAT_EQ(Display()->fontStyle.scaleY, 2.0f);
    EXPECT_EQ(Display()->horizontalAlignment, TextDisplay::RIGHT);
}

TEST_F(TextDisplayTest, TheLineHeightFollowsTheStyleAndTheGlobalScale) {
    Display()->fontStyle.scaleY = 2.0f;
    Display()->SetGlobalScale(1.0f, 1.5f);
    // The 10-high font times scaleY 2 times global scale 1.5 gives 30.
    EXPECT_FLOAT_EQ(Display()->GetTextHeight("anything"), 30.0f);
    // With no font, measuring gives 0 and drawing gives no quads.
    Display()->fontStyle.font = nullptr;
    EXPECT_FLOAT_EQ(Display()->GetTextHeight("anything"), 0.0f);
    EXPECT_FLOAT_EQ(Display()->GetTextWidth("anything"), 0.0f);
    EXPECT_TRUE(Drawn("anything").empty());
}

TEST_F(TextDisplayTest, ExitForgetsTheFontsWithoutDeletingThem) {
    // Exit drops the current font, the font registry and the mesh.
    EXPECT_TRUE(Display()->Exit());
    EXPECT_EQ(Display()->fontStyle.font, nullptr);
    EXPECT_EQ(Display()->GetFont("default"), nullptr);
    EXPECT_EQ(Display()->GetMesh(), nullptr);
    EXPECT_TRUE(normal->characterTable.Contains('M'));  // still alive: its creator deletes it
    // Nothing is drawn while the display is shut down.
    EXPECT_TRUE(Frame([] { Display()->Draw("M"); }).empty());
    // Init rebuilds the mesh, and its sixth index is vertex 3, the quad pattern that Collected
    // relies on.
    EXPECT_TRUE(Display()->Init());
    ASSERT_NE(Display()->GetMesh(), nullptr);
    EXPECT_EQ(Display()->GetMesh()->GetVertexIndex(5), 3);
}

// ---- The 16:9 display -------------------------------------------------------------

class WideTextDisplayTest : public TextDisplayTest {
protected:
    // wideScreen is set after the host is up and before Start, so the display's Init sees it.
    void SetUp() override {
        HostTest::SetUp();
        HostGetConfig().wideScreen = true;
        Start();
    }
};

TEST_F(WideTextDisplayTest, TextIsWidenedByTheStretchFactor) {
    // The wide screen stretches x by 4/3 on top of the global scale.
    EXPECT_FLOAT_EQ(Display()->globalScaleX, 4.0f / 3.0f);
    // SetGlobalScale stores the unstretched values and the stretch is applied on top;
    // GetGlobalScale returns the unstretched ones.
    Display()->SetGlobalScale(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(Display()->globalScaleX, 4.0f / 3.0f);
    float x = 0.0f;
    float y = 0.0f;
    Display()->GetGlobalScale(x, y);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    // M's 10 stretched by 4/3.
    EXPECT_FLOAT_EQ(Display()->GetTextWidth("M"), 40.0f / 3.0f);
    const std::vector<GlyphQuad> quads = Drawn("MM");
    ASSERT_EQ(quads.size(), 2u);
    ExpectUpright(quads[1], 100.0f + 40.0f / 3.0f, 50.0f, 40.0f / 3.0f, 10.0f);
}

// ---- The sample disc ----------------------------------------------------------------

class SampleDiscTextTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        // The shortcuts expand "<CP>" and "<TP>" in the font path given to Font::Create below.
        HostGetConfig().discRoot = ZORVELLO_SAMPLE_DISC;
        Files()->SetShortcut("<CP>", "common");
        Files()->SetShortcut("<TP>", "Textures");
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        ASSERT_TRUE(SpriteManager::Instance()->Init());
        // Unlike TextDisplayTest, no test font is registered, so the test supplies its own font.
        ASSERT_TRUE(TextDisplay::Instance()->Init());
    }
};

TEST_F(SampleDiscTextTest, AGermanTextOfTheTableIsDrawnWithTheDebugFont) {
    // The font lives on the stack and the display keeps only its pointer, so Exit at the end makes
    // the display forget it before it is destroyed.
    Font font;
    ASSERT_TRUE(font.Create("<CP>\\misc\\fonts\\<TP>\\debug.tga", Font::CHARSET_EUROPE));
    TextDisplay* display = TextDisplay::Instance();
    display->AddFont("debug", &font);
    ASSERT_TRUE(TextManager::Instance()->Init(LANGUAGE_GERMAN));
    // Entry 3100, index 0, from the German table.
    const String text = TextManager::Instance()->GetText(3100, 0);
    ASSERT_EQ(std::string(text.CStr()), "F\xFCttere die Pinguine; dann s\xE4ubere das Gehege.");

    const FRect rect(40.0f, 100.0f, 120.0f, 200.0f);
    HostGXClearDraws();
    SpriteManager::Instance()->BeginRender();
    display->Draw(text, rect);
    SpriteManager::Instance()->EndRender();
    // The whole text uses one font, so it makes one batch.
    ASSERT_EQ(HostGXGetDraws().size(), 1u);  // one font, one batch
    Mesh* mesh = SpriteManager::Instance()->GetRenderMesh();
    EXPECT_EQ(mesh->GetBatchMaterial(0), &font.material);
    VertexUnit* unit = mesh->GetVertexUnit();
    unit->Lock(0, 0, -1, LOCKFLAG_READONLY);
    const Mesh2d::Vertex* vertices = static_cast<const Mesh2d::Vertex*>(unit->GetLockedData());
    // The indices are read as Collected reads them: a glyph's top-left vertex is at i × 6 and its
    // bottom-right at i × 6 + 4.
    std::vector<u32> indices;
    for (const std::vector<u32>& vertex : HostGXDecodeDraw(HostGXGetDraws()[0])) {
        indices.push_back(vertex.front());
    }
    std::string glyphs;
    // Spaces draw no quad, so the expected glyph list leaves them out and the quad count is six
    // times its length.
    for (const char* p = text; *p; ++p) {
        if (*p != ' ') {
            glyphs += *p;
        }
    }
    ASSERT_EQ(indices.size(), glyphs.size() * 6);
    std::vector<float> lineTops;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Mesh2d::Vertex& topLeft = vertices[indices[i * 6]];
        const Mesh2d::Vertex& bottomRight = vertices[indices[i * 6 + 4]];
        FRect source;
        ASSERT_TRUE(font.GetSrcRect(static_cast<unsigned char>(glyphs[i]), source));
        EXPECT_FLOAT_EQ(topLeft.uvs.x, source.x) << "glyph " << i;
        EXPECT_FLOAT_EQ(bottomRight.uvs.y, source.y + source.height) << "glyph " << i;
        // Every glyph stays horizontally inside the rectangle, so the layout must break lines.
        EXPECT_GE(topLeft.position.x, rect.x);
        EXPECT_LE(bottomRight.position.x, rect.x + rect.width);
        // Glyphs come in reading order, so a change in top y marks a new line.
        if (lineTops.empty() || topLeft.position.y != lineTops.back()) {
            lineTops.push_back(topLeft.position.y);
        }
    }
    unit->Unlock();
    ASSERT_GE(lineTops.size(), 3u);  // the text is wider than the rectangle
    EXPECT_FLOAT_EQ(lineTops.front(), rect.y);
    for (size_t i = 1; i < lineTops.size(); ++i) {
        // Consecutive lines lie exactly one font height apart.
        EXPECT_FLOAT_EQ(lineTops[i] - lineTops[i - 1], font.GetFontHeight());
    }
    // GetTextArea lays out in the display rectangle, so that rectangle is set to the one used for
    // drawing before the two are compared.
    display->SetDisplayRect(rect);
    const FRect area = display->GetTextArea(text);
    EXPECT_FLOAT_EQ(area.height, static_cast<float>(lineTops.size()) * font.GetFontHeight());
    EXPECT_LE(area.width, rect.width);
    display->Exit();
}

}  // namespace
