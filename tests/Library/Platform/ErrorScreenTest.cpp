#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Console/DVD.h"
#include "Console/ENC.h"
#include "Console/GX.h"
#include "Console/Host/DVDHost.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/OSFontHost.h"
#include "Console/Host/VIHost.h"
#include "Console/OSFont.h"
#include "Console/VI.h"
#include "HostTest.h"
#include "Library/File/wii/StdFile.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Platform/wii/ErrorScreen.h"
#include "Library/Sound/SoundEngine.h"

namespace {

// Stands in for the game: its title, the save's size and its rumble.
class GameHooks : public MainCallbacks {
public:
    // The title is spliced into some messages; the table test looks for it.
    const char* GetGameLongTitle() override { return "Sea Rescue"; }
    // The needed block count 3 appears in the NAND_02 text.
    int GetNeededUserBlocks() override { return 3; }
    void StopAllRumble() override { ++rumbleStops; }
    // Counts StopAllRumble calls so a test can check rumble was stopped exactly once.
    int rumbleStops = 0;
};

// One glyph quad as the graphics stand-in recorded it.
struct GlyphQuad {
    // left/top come from the quad's first vertex, right/bottom from its fourth, the opposite
    // corner.
    float left, top, right, bottom;
    float u0, v0;
};

class ErrorScreenTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Pending reset or power requests from a previous test would otherwise end this one's
        // render.
        ResetMainRequests();
    }
    void TearDown() override {
        ResetMainRequests();
        HostTest::TearDown();
    }

    void Start() {
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        Screen()->Init();
        HostGXClearDraws();
        HostGXClearCopies();
        // Draining Reports lets tests find only warnings raised after Start.
        Reports();
    }

    static ErrorScreen* Screen() { return ErrorScreen::Instance(); }
    static RenderDevice* Device() { return GraphicsManager::Instance()->GetRenderDevice(); }

    // The glyph quads (direct positions and coordinates) of the draws, in order.
    static std::vector<GlyphQuad> Glyphs() {
        std::vector<GlyphQuad> glyphs;
        for (const HostGXDraw& draw : HostGXGetDraws()) {
            // Glyph quads are sent with direct attributes; the indexed fill is skipped.
            if (draw.attributes.empty() || draw.attributes[0].second != GX_DIRECT) {
                continue;
            }
            const std::vector<std::vector<u32>> v = HostGXDecodeDraw(draw);
            // A glyph has four vertices of four words each: x, y, u, v.
            if (v.size() != 4 || v[0].size() != 4) {
                continue;
            }
            // The decoded words are raw bits, reinterpreted as floats.
            auto f = [](u32 bits) { return std::bit_cast<float>(bits); };
            glyphs.push_back({f(v[0][0]), f(v[0][1]), f(v[3][0]), f(v[3][1]), f(v[0][2]), f(v[0][3])});
        }
        return glyphs;
    }

    // The draws of the fill (indexed, through the immediate quads).
    static int Fills() {
        int fills = 0;
        for (const HostGXDraw& draw : HostGXGetDraws()) {
            // Indexed draws are the fills; counting them gives one per drawn half.
            fills += !draw.attributes.empty() && draw.attributes[0].second == GX_INDEX16 ? 1 : 0;
        }
        return fills;
    }

    // The message as the font encodes it, wrapped as the screen wraps it, in lines.
    static std::vector<std::string> ExpectedLines(WiiMessage message) {
        char16_t wide[WIIMSG_MAX_LENGTH + 1];
        EXPECT_TRUE(GetWiiMessage(message, 0, wide));
        char text[ErrorScreen::TEXT_BUFFER_SIZE] = {};
        s32 source = -1;
        // One byte is held back so the terminator always fits; on return length is the bytes
        // written.
        s32 length = ErrorScreen::TEXT_BUFFER_SIZE - 1;
        ENCConvertStringUnicodeToLatin1(reinterpret_cast<u8*>(text), &length, wide, &source);
        text[length] = 0;
        // The same width as the screen uses, so the lines match what it draws.
        ErrorScreen::WordWrap(text, 640 - ErrorScreen::WRAP_MARGIN);
        // Starting with one empty line, a message with no line feed gives exactly one line.
        std::vector<std::string> lines(1);
        for (const char* p = text; *p; ++p) {
            if (*p == '\n') {
                lines.emplace_back();
            } else {
                lines.back().push_back(*p);
            }
        }
        return lines;
    }

    static int Width(const std::string& line) {
        int total = 0;
        for (const char* p = line.c_str(); *p;) {
            s32 advance = 0;
            // OSGetFontWidth returns the pointer past the character it measured, so a multibyte
            // character advances once.
            p = OSGetFontWidth(p, &advance);
            total += advance;
        }
        return total;
    }

    GameHooks hooks;
};

}  // namespace

TEST_F(ErrorScreenTest, TheFontMemoryFollowsTheConsolesEncoding) {
    const std::map<u16, int> sizes = {
        {OS_FONT_ENCODE_ANSI, 131360}, {OS_FONT_ENCODE_SJIS, 1183488}, {OS_FONT_ENCODE_UTF8, 1314848}};
    for (const auto& [encode, size] : sizes) {
        HostSetFontEncode(encode);
        Screen()->Init();
        EXPECT_TRUE(Screen()->HasFont());
        EXPECT_NE(Reports().find("Font Mem Size: " + std::to_string(size) + "\n"), std::string::npos) << encode;
        Screen()->Exit();
        // Exit releases the font, so the next Init loads it for the next encoding.
        EXPECT_FALSE(Screen()->HasFont());
    }
}

TEST_F(ErrorScreenTest, AMessageIsWrappedCentredAndDrawnIntoBothHalves) {
    Start();
    const u32 flushes = HostVIGetFlushCount();
    // The phase is set before Render to check that it is put back afterwards.
    Device()->SetPhase(RenderDevice::PHASE_TOP);
    Screen()->Render(WIIMSG_DISC_04, true);
    EXPECT_EQ(Screen()->GetLastMessage(), WIIMSG_DISC_04);
    EXPECT_EQ(Screen()->GetFramesShown(), 1);

    const std::vector<std::string> lines = ExpectedLines(WIIMSG_DISC_04);
    ASSERT_GE(lines.size(), 3u);
    size_t characters = 0;
    for (const std::string& line : lines) {
        // Every wrapped line must be at most 540 wide.
        EXPECT_LE(Width(line), 540) << line;
        characters += line.size();
    }
    // A black fill and one quad per character, in each half; then presented.
    EXPECT_EQ(Fills(), 2);
    const std::vector<GlyphQuad> glyphs = Glyphs();
    ASSERT_EQ(glyphs.size(), 2 * characters);
    EXPECT_EQ(HostVIGetFlushCount(), flushes + 1);
    // Three copies: the top half, the bottom half and the bottom half's two spare lines.
    EXPECT_EQ(HostGXGetCopies().size(), 3u);  // the top half, the bottom half and its two spare lines
    // Render marks the device lost, so the game's next frame rebuilds its state.
    EXPECT_TRUE(Device()->WasLost());
    EXPECT_EQ(Device()->GetPhase(), RenderDevice::PHASE_TOP);

    // Each line is centred on its own; the block is centred as a whole.
    const OSFontHeader* font = Screen()->GetFont();
    ASSERT_NE(font, nullptr);
    const float blockHeight = static_cast<float>(lines.size() * font->leading);
    // The block of lines is centred in 456 rows; e.g. three lines with leading 26 and cellHeight
    // 24 give (456 − 78)/2 + 24 + 1 = 214 for the first baseline.
    float baseline = (456.0f - blockHeight) / 2.0f + font->cellHeight + (font->leading - font->cellHeight) / 2.0f;
    size_t at = 0;
    for (size_t l = 0; l < lines.size(); ++l, baseline += font->leading) {
        // Each line starts at (640 − its width)/2, so a 300-wide line starts at 170.
        EXPECT_FLOAT_EQ(glyphs[at].left, (640.0f - static_cast<float>(Width(lines[l]))) / 2.0f) << l;
        for (size_t c = 0; c < lines[l].size(); ++c) {
            // Glyph tops sit ascent above the baseline and bottoms descent below it.
            EXPECT_FLOAT_EQ(glyphs[at + c].top, baseline - font->ascent) << l;
            EXPECT_FLOAT_EQ(glyphs[at + c].bottom, baseline + font->descent) << l;
        }
        at += lines[l].size();
    }
    // The sheet is bound for the text in the second half too.
    ASSERT_NE(HostGXGetLoadedTexObj(GX_TEXMAP0), nullptr);
    // The sheet is 4-bit intensity with clamped wrapping; the check runs after the second half.
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP0)->format, static_cast<u32>(GX_TF_I4));
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP0)->wrapS, GX_CLAMP);
    EXPECT_EQ(Reports().find("GX:"), std::string::npos);
}

TEST_F(ErrorScreenTest, GlyphsTakeTheirCellsOfTheSheet) {
    Start();
    CommonSettings::Instance()->gameLanguage = LANGUAGE_GERMAN;
    // The German text contains the sharp s, a Latin-1 character outside ASCII.
    Screen()->Render(WIIMSG_CONT_01, false);  // "... anschließen."
    const std::vector<GlyphQuad> glyphs = Glyphs();
    ASSERT_FALSE(glyphs.empty());
    void* sheet = nullptr;
    s32 x = 0;
    s32 y = 0;
    s32 width = 0;
    OSGetFontTexture("\xDF", &sheet, &x, &y, &width);
    bool found = false;
    for (const GlyphQuad& glyph : glyphs) {
        // Coordinates are cell positions divided by the sheet size the test assumes, 256 by 368.
        found = found || (std::fabs(glyph.u0 - static_cast<float>(x) / 256.0f) < 1e-6f &&
                          std::fabs(glyph.v0 - static_cast<float>(y) / 368.0f) < 1e-6f);
    }
    EXPECT_TRUE(found);  // the sharp s is drawn from its own cell
    // A quad spans a full 16-pixel cell, not the character's advance.
    EXPECT_FLOAT_EQ(glyphs[0].right - glyphs[0].left, 16.0f);  // a quad is one cell wide
}

TEST_F(ErrorScreenTest, WithoutAFontTheMessageIsABlackScreen) {
    HostSetFontAvailable(false);
    Start();
    EXPECT_FALSE(Screen()->HasFont());
    // Init runs again after Start's drain so its warning is still in Reports.
    Screen()->Init();
    EXPECT_NE(Reports().find("***WARNING: ErrorScreen: no console font"), std::string::npos);
    Screen()->Render(WIIMSG_DISC_01, true);
    EXPECT_EQ(Fills(), 2);
    EXPECT_TRUE(Glyphs().empty());
    // Without a font both halves are still filled, copied and presented.
    EXPECT_EQ(HostGXGetCopies().size(), 3u);
    Screen()->Die(WIIMSG_NAND_12);
    // Die still ends the console without a font.
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
}

TEST_F(ErrorScreenTest, AMessageTheTableLacksDrawsAnEmptyScreen) {
    Start();
    // WIIMSG_END is past the last message, so there is no text to draw.
    Screen()->Render(static_cast<WiiMessage>(WIIMSG_END), false);
    EXPECT_EQ(Fills(), 2);
    EXPECT_TRUE(Glyphs().empty());
}

TEST_F(ErrorScreenTest, WithoutAntiAliasingOnePassIsDrawn) {
    Device()->SetAntiAliasing(false);
    Start();
    Screen()->Render(WIIMSG_CONT_10, false);
    // One fill and one set of glyphs: the frame is drawn once, not in two halves.
    EXPECT_EQ(Fills(), 1);
    size_t characters = 0;
    for (const std::string& line : ExpectedLines(WIIMSG_CONT_10)) {
        characters += line.size();
    }
    EXPECT_EQ(Glyphs().size(), characters);
    EXPECT_TRUE(Device()->WasLost());
}

TEST_F(ErrorScreenTest, TheFrameIsSilentAndStill) {
    Start();
    SoundEngine::Instance()->Init();
    Screen()->Render(WIIMSG_DISC_03, true);
    // The frame mutes sound for one frame and stops rumble once through the game's hooks.
    EXPECT_TRUE(SoundEngine::Instance()->iSingleFrameMute);
    EXPECT_EQ(hooks.rumbleStops, 1);
}

namespace {

struct RequestCase {
    // name labels the case in test output; reset and power choose which callbacks fire; flag is
    // passed to Render; ending is the expected outcome.
    const char* name;
    bool reset;
    bool power;
    bool flag;
    HostEnding ending;
};

// Prints only the name, so failure messages show the case instead of raw bytes.
void PrintTo(const RequestCase& value, std::ostream* out) { *out << value.name; }

class RequestTest : public ErrorScreenTest, public ::testing::WithParamInterface<RequestCase> {};

}  // namespace

TEST_P(RequestTest, PendingRequestsActOnlyWhenAllowed) {
    Start();
    if (GetParam().reset) {
        // ResetCallback and PowerCallback leave requests pending, as the console buttons would.
        ResetCallback();
    }
    if (GetParam().power) {
        PowerCallback();
    }
    Screen()->Render(WIIMSG_DISC_01, GetParam().flag);
    EXPECT_EQ(HostGetEnding(), GetParam().ending);
    // The screen goes black exactly when the request ended the console.
    EXPECT_EQ(HostIsScreenBlack(), GetParam().ending != HOST_ENDING_NONE);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTest,
    ::testing::Values(RequestCase{"ResetRestarts", true, false, true, HOST_ENDING_RESTART},
                      RequestCase{"PowerTurnsOff", false, true, true, HOST_ENDING_SHUTDOWN},
                      RequestCase{"ResetWinsOverPower", true, true, true, HOST_ENDING_RESTART},
                      RequestCase{"IgnoredWithoutTheFlag", true, false, false, HOST_ENDING_NONE},
                      RequestCase{"NothingPending", false, false, true, HOST_ENDING_NONE}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorScreenTest, DieShowsTheMessageAndStopsTheConsoleDespiteAReset) {
    Start();
    ResetCallback();
    // Die ends the console as fatal even with a reset pending.
    Screen()->Die(WIIMSG_NAND_08);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    // The fatal text joins the message number with its English text.
    EXPECT_EQ(HostGetFatalText(),
              "system message 10: The Wii System Memory has been damaged. Please refer to the Wii Operations Manual "
              "for details.");
    EXPECT_FALSE(Glyphs().empty());
    // The message stays visible rather than the screen going black.
    EXPECT_FALSE(HostIsScreenBlack());
}

TEST_F(ErrorScreenTest, BeforeTheGraphicsStartNothingIsDrawn) {
    Screen()->Init();
    // Graphics were never initialised: the frame is counted but nothing is drawn.
    Screen()->Render(WIIMSG_DISC_02, true);
    EXPECT_EQ(Screen()->GetFramesShown(), 1);
    EXPECT_TRUE(HostGXGetDraws().empty());
}

namespace {

struct WrapCase {
    const char* name;
    const char* text;
    // Width of this text is the limit in pixels, so the cases do not depend on the font's metrics.
    const char* limit;  // the widest line allowed, as a text of that width
    const char* expected;
};

void PrintTo(const WrapCase& value, std::ostream* out) { *out << value.name; }

class WordWrapTest : public ErrorScreenTest, public ::testing::WithParamInterface<WrapCase> {};

}  // namespace

TEST_P(WordWrapTest, BreaksOnlyAtSpaces) {
    // Init runs first, as in the other tests, so the font is there when Width and WordWrap
    // measure.
    Screen()->Init();
    std::string text = GetParam().text;
    ErrorScreen::WordWrap(text.data(), Width(GetParam().limit));
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordWrapTest,
    ::testing::Values(WrapCase{"FitsWhole", "ab cd", "ab cd", "ab cd"},
                      WrapCase{"LastSpaceBeforeTheOverflow", "ab cd ef", "ab cd", "ab cd\nef"},
                      WrapCase{"EveryLineAgain", "ab cd ef gh", "ab cd", "ab cd\nef gh"},
                      WrapCase{"ALongWordStaysWhole", "abcdefgh", "abc", "abcdefgh"},
                      WrapCase{"ALongWordAfterASpace", "ab cdefgh ij", "abc", "ab\ncdefgh\nij"},
                      WrapCase{"ALineFeedStartsAfresh", "abcd\nab cd", "ab cd", "abcd\nab cd"},
                      WrapCase{"TrailingSpacesDoNotBreak", "ab cd   ", "ab cd", "ab cd   "}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

namespace {

class MessageTableTest : public ErrorScreenTest, public ::testing::WithParamInterface<int> {};

std::string LanguageName(const ::testing::TestParamInfo<int>& info) {
    // The names follow the Language values in order, one for each of the LANGUAGE_COUNT values.
    const char* const names[LANGUAGE_COUNT] = {"English", "German", "French", "Spanish", "Italian", "Dutch"};
    return names[info.param];
}

std::u16string Part(WiiMessage message, int part) {
    char16_t text[WIIMSG_MAX_LENGTH + 1];
    return GetWiiMessage(message, part, text) ? std::u16string(text) : std::u16string(u"<none>");
}

}  // namespace

TEST_P(MessageTableTest, EveryLanguageHasTheLayoutOfTheEnglishColumn) {
    std::vector<std::u16string> english;
    CommonSettings::Instance()->gameLanguage = LANGUAGE_ENGLISH;
    // English is read first as the reference layout: three entries per message.
    for (int m = WIIMSG_BEGIN; m < WIIMSG_END; ++m) {
        for (int part = 0; part < 3; ++part) {
            english.push_back(Part(static_cast<WiiMessage>(m), part));
        }
    }
    CommonSettings::Instance()->gameLanguage = static_cast<Language>(GetParam());
    size_t at = 0;
    for (int m = WIIMSG_BEGIN; m < WIIMSG_END; ++m) {
        const WiiMessage message = static_cast<WiiMessage>(m);
        for (int part = 0; part < 3; ++part, ++at) {
            const std::u16string text = Part(message, part);
            // A language must have a part exactly where English has one.
            EXPECT_EQ(text == u"<none>", english[at] == u"<none>") << m << "/" << part;
            // Placeholders are filled where they stand and nowhere else.
            EXPECT_EQ(text.find(u'%'), std::u16string::npos) << m << "/" << part;
        }
        const std::u16string text = Part(message, 0);
        const bool titled = message == WIIMSG_DISC_01 || message == WIIMSG_DISC_02 || message == WIIMSG_NAND_07;
        // Only the two disc messages and NAND_07 name the game.
        EXPECT_EQ(text.find(u"Sea Rescue") != std::u16string::npos, titled) << m;
        // Only NAND_02 contains the needed block count.
        EXPECT_EQ(text.find(u'3') != std::u16string::npos, message == WIIMSG_NAND_02) << m;
    }
    EXPECT_EQ(Part(WIIMSG_DISC_01, 0), Part(WIIMSG_DISC_02, 0));
    EXPECT_EQ(Part(WIIMSG_NAND_02, 1), Part(WIIMSG_NAND_03, 1));
    EXPECT_EQ(Part(WIIMSG_NAND_02, 2), Part(WIIMSG_NAND_03, 2));
    if (GetParam() != LANGUAGE_ENGLISH) {
        // Three entries per message counted from message 1, so this is CONT_10's first part in
        // English.
        EXPECT_NE(Part(WIIMSG_CONT_10, 0), english[(WIIMSG_CONT_10 - 1) * 3]);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MessageTableTest, ::testing::Range(0, static_cast<int>(LANGUAGE_COUNT)),
                         LanguageName);

TEST_F(ErrorScreenTest, OurOwnTranslationsAreTheFrenchText) {
    CommonSettings::Instance()->gameLanguage = LANGUAGE_FRENCH;
    // These checks pin two texts taken from the game's own translations rather than the console's.
    EXPECT_EQ(Part(WIIMSG_DISC_01, 0), u"Veuillez insérer le disque Sea Rescue.");
    CommonSettings::Instance()->gameLanguage = LANGUAGE_DUTCH;
    EXPECT_EQ(Part(WIIMSG_NAND_07, 2), u"Bestand wissen");
}

TEST_F(ErrorScreenTest, ADriveConditionShowsItsMessageEachFrameUntilTheDriveRecovers) {
    Start();
    CommonSettings::Instance()->gameLanguage = LANGUAGE_GERMAN;
    const u32 flushes = HostVIGetFlushCount();
    // The drive reports no disk for three polls, then recovers.
    HostDVDScriptDriveState(DVD_STATE_NO_DISK, 3);
    // CheckDvdDrive shows the message once per failing poll and returns false after the drive
    // comes back.
    EXPECT_FALSE(StdFile::CheckDvdDrive());
    EXPECT_EQ(Screen()->GetFramesShown(), 3);
    EXPECT_EQ(HostVIGetFlushCount(), flushes + 3);
    size_t characters = 0;
    for (const std::string& line : ExpectedLines(WIIMSG_DISC_01)) {
        characters += line.size();
    }
    // The summed line lengths equal the whole text, since wrapping only turns spaces into line
    // feeds.
    EXPECT_EQ(characters, std::string("Bitte schiebe die Sea Rescue-Disc ein.").size());
    // Three frames, two halves each, one quad per character.
    EXPECT_EQ(Glyphs().size(), 3 * 2 * characters);
    // The drive is back: the game's frames go on without a message.
    HostGXClearDraws();
    // With the drive back, the check returns true and draws nothing.
    EXPECT_TRUE(StdFile::CheckDvdDrive());
    EXPECT_TRUE(HostGXGetDraws().empty());
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}
