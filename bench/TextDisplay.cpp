// The text display on a frame's path: 10,000 characters of marked-up text
// (colours, gradients, scales, italics, entities, alignment and line breaks,
// accented letters) laid out and drawn as glyph quads into the sprite
// manager's batch, as ten dialog-sized texts; and the same texts only laid
// out and measured (GetTextArea), as the game's widgets do before drawing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Library/Base/Singleton.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Util/Rect.h"
#include "tests/support/TestFont.h"

namespace {

constexpr int TEXTS = 10;
// Texts are built from whole sentences until they reach this length, so each one ends somewhat
// longer.
constexpr size_t CHARACTERS_PER_TEXT = 1000;

// About CHARACTERS_PER_TEXT characters of dialog text with the usual markup.
std::string DialogText(int variant) {
    const char* const sentences[] = {
        "<color 255 200 0>Rescue</color> the <scale 1.5>seal pup</scale> on the <i>north</i> beach &lt;now&gt;! ",
        "<gradient 255 255 255 0 128 255>Gr\xFC\xDF" "e</gradient> aus der Station: die Tier\xE4rztin kommt. ",
        "<halign right>Money: 1,250 EUR</halign><br><center>Day 12</center><br>",
        "The <rscale 0.8>dolphin</rscale> waits at the reef; take the <color 0 200 255 200>boat</color> to it. ",
        "<valign middle><scale 2>!</scale></valign> Feed the penguins, then clean the shelter.<br>",
    };
    std::string text;
    // Starting at the variant's sentence staggers the texts; text 7 starts with sentence 2 (7 %
    // 5). Texts 5 to 9 start where texts 0 to 4 do, though they stop at different points.
    for (int i = variant; text.size() < CHARACTERS_PER_TEXT; ++i) {
        text += sentences[i % 5];
    }
    return text;
}

struct Scene {
    // Brings up the host, graphics, sprite manager and text display in this order, then registers
    // the font and resets the display.
    Scene() {
        HostReset();
        HostSetReportEcho(false);
        ReleaseSingletons();
        GraphicsManager::Instance()->Init(nullptr);
        SpriteManager::Instance()->Init();
        TextDisplay::Instance()->Init();
        // The scene owns the font and the display holds only its pointer. The destructor body
        // exits the display before the member font is destroyed.
        font.reset(TestFont::Create(16.0f));
        font->kerningInfo["Te"] = -1.0f;
        font->kerningInfo["AV"] = -1.0f;
        font->spacingX = 1.0f;
        TextDisplay::Instance()->AddFont("default", font.get());
        TextDisplay::Instance()->Reset();
        for (int i = 0; i < TEXTS; ++i) {
            texts.push_back(DialogText(i));
            // The actual lengths are summed, not TEXTS times CHARACTERS_PER_TEXT, so the item rate
            // counts the overshoot too.
            characters += static_cast<int64_t>(texts.back().size());
        }
    }
    ~Scene() {
        TextDisplay::Instance()->Exit();
        ReleaseSingletons();
    }

    // Boxes tile two per row, 390 apart across and 118 apart down, each 370 by 110. Box 3 starts
    // at 410, 128, and boxes 8 and 9 at y 482.
    static FRect Box(int i) {
        return FRect(20.0f + static_cast<float>(i % 2) * 390.0f, 10.0f + static_cast<float>(i / 2) * 118.0f, 370.0f,
                     110.0f);
    }

    std::unique_ptr<Font> font;
    std::vector<std::string> texts;
    int64_t characters = 0;
};

void BM_TextFrameLayoutAndDraw(benchmark::State& state) {
    Scene scene;
    TextDisplay* display = TextDisplay::Instance();
    SpriteManager* sprites = SpriteManager::Instance();
    for (auto _ : state) {
        // Each pass brackets all ten Draw calls in one BeginRender/EndRender, as one frame's
        // batch.
        sprites->BeginRender();
        for (int i = 0; i < TEXTS; ++i) {
            display->Draw(scene.texts[static_cast<size_t>(i)].c_str(), Scene::Box(i));
        }
        sprites->EndRender();
    }
    state.SetItemsProcessed(state.iterations() * scene.characters);
}
BENCHMARK(BM_TextFrameLayoutAndDraw)->Unit(benchmark::kMicrosecond);

void BM_TextFrameLayoutOnly(benchmark::State& state) {
    Scene scene;
    TextDisplay* display = TextDisplay::Instance();
    for (auto _ : state) {
        for (int i = 0; i < TEXTS; ++i) {
            // GetTextArea takes only the text, so each box is set as the display rect first.
            display->SetDisplayRect(Scene::Box(i));
            benchmark::DoNotOptimize(display->GetTextArea(scene.texts[static_cast<size_t>(i)].c_str()));
        }
    }
    state.SetItemsProcessed(state.iterations() * scene.characters);
}
BENCHMARK(BM_TextFrameLayoutOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
