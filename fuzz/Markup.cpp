// The text markup: a text with tags and entities parsed, laid out in a
// rectangle and drawn glyph by glyph into the sprite batch.
//
// The graphics, the sprite batch and the text display start once, as in the
// program, and each input is one frame's text: starting the graphics for
// every input made allocating the frame buffer most of the work.

#include <memory>
#include <string>

#include "Console/Host/GXHost.h"
#include "Console/Host/OSHost.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Text/TextDisplay.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "tests/support/TestFont.h"

namespace {

TextDisplay* StartDisplay() {
    static FuzzHost host;
    if (!GraphicsManager::Instance()->Init(nullptr) || !SpriteManager::Instance()->Init() ||
        !TextDisplay::Instance()->Init()) {
        return nullptr;
    }
    // The display deletes a font only when its name is removed; this one lives
    // as long as the run.
    static const std::unique_ptr<Font> font(TestFont::Create(10.0f));
    TextDisplay::Instance()->AddFont("default", font.get());
    return TextDisplay::Instance();
}

}  // namespace

FUZZ_TARGET(Markup) {
    static TextDisplay* const display = StartDisplay();
    if (!display) {
        return;
    }
    display->Reset();
    const std::string text(reinterpret_cast<const char*>(data), size);
    SpriteManager::Instance()->BeginRender();
    display->Draw(text.c_str(), FRect(100.0f, 50.0f, 600.0f, 400.0f));
    SpriteManager::Instance()->EndRender();
    display->GetTextArea(text.c_str());
    HostGXClearDraws();
    HostTakeReports();
}
