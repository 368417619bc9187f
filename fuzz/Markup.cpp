// The text markup: a text with tags and entities parsed, laid out in a
// rectangle and drawn glyph by glyph into the sprite batch.

#include <string>

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Text/TextDisplay.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "tests/support/TestFont.h"

FUZZ_TARGET(Markup) {
    FuzzHost host;
    if (!GraphicsManager::Instance()->Init(nullptr) || !SpriteManager::Instance()->Init() ||
        !TextDisplay::Instance()->Init()) {
        return;
    }
    TextDisplay* display = TextDisplay::Instance();
    display->AddFont("default", TestFont::Create(10.0f));
    display->Reset();
    const std::string text(reinterpret_cast<const char*>(data), size);
    SpriteManager::Instance()->BeginRender();
    display->Draw(text.c_str(), FRect(100.0f, 50.0f, 600.0f, 400.0f));
    SpriteManager::Instance()->EndRender();
    display->GetTextArea(text.c_str());
    display->RemoveFont("default");  // and deletes it
}
