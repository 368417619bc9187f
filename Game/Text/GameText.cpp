/*
 * Reads and writes a text block's settings, resolves its style by name from the "Font Styles"
 * cast, and draws or measures its text through the text display singleton. Render and GetTextArea
 * both wrap the display call in PushTextStyle and PopTextStyle. These save the display's state
 * into this object, apply the text's own settings, and restore the saved state afterwards so other
 * drawing keeps it.
 */
#include "Game/Text/GameText.h"

#include "Game/Text/GameFontStyle.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Text/TextManager.h"

namespace {

constexpr const char* FONT_STYLES_CAST = "Font Styles";
constexpr const char* ALIGNMENT_HINT = "combobox [Left][Right][Center][Top][Bottom]";

// Accepts any value from LEFT to BOTTOM and returns the fallback otherwise. The range covers all
// five alignments, so the horizontal field accepts TOP or BOTTOM as well.
TextDisplay::Alignment ToAlignment(int value, TextDisplay::Alignment fallback) {
    return value >= TextDisplay::LEFT && value <= TextDisplay::BOTTOM ? static_cast<TextDisplay::Alignment>(value)
                                                                     : fallback;
}

}  // namespace

void GameText::ReloadFontStyle() {
    Cast* styles = CastManager::Instance()->GetCast(FONT_STYLES_CAST);
    if (!styles) {
        return;
    }
    // dynamic_cast yields null when the member's object is not a GameFontStyle. A wrong name or
    // type therefore leaves the text with no style rather than a mistyped pointer.
    CastMember* member = styles->FindMember(fontStyleName.CStr());
    fontStyle = member ? dynamic_cast<GameFontStyle*>(member->object) : nullptr;
}

void GameText::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameText", name);
    serializer->Update("Is Visible", &isVisible);
    serializer->Update("Text Area Position", &position);
    serializer->Update("Text Area Size", &size);
    serializer->Update("Show Text Area", &renderTextArea);
    serializer->Hint("tooltip Text # in localization files to use", "");
    serializer->Update("Text ID", &textId);
    serializer->Hint("tooltip Name of the font style in the hud cast", "");
    serializer->Update("Font Style", fontStyleName);
    // Alignments go through ints and are stored back only when reading, each checked against the
    // alignment range.
    int horizontal = horizontalAlignment;
    int vertical = verticalAlignment;
    serializer->Hint(ALIGNMENT_HINT, "");
    serializer->Update("Horizontal Alignment", &horizontal);
    serializer->Hint(ALIGNMENT_HINT, "");
    serializer->Update("Vertical Alignment", &vertical);
    Fadeable::Serialize(serializer, "Fadeable");
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        horizontalAlignment = ToAlignment(horizontal, TextDisplay::LEFT);
        verticalAlignment = ToAlignment(vertical, TextDisplay::TOP);
        // A text id of -1 keeps whatever text is already set, such as one assigned by code.
        if (textId != -1) {
            text = TextManager::Instance()->GetText(textId, 0);
        }
    }
    // Runs when writing too, so after every call the style pointer matches fontStyleName.
    ReloadFontStyle();
}

bool GameText::Update(float seconds) {
    UpdateFading(seconds);
    return true;
}

void GameText::Render(const Vector2& origin) {
    if (!isVisible) {
        return;
    }
    PushTextStyle(origin);
    TextDisplay* display = TextDisplay::Instance();
    display->Draw(text.CStr(), display->displayRect);
    PopTextStyle();
}

FRect GameText::GetTextArea(const Vector2& origin) {
    PushTextStyle(origin);
    const FRect area = TextDisplay::Instance()->GetTextArea(text.CStr());
    PopTextStyle();
    return area;
}

void GameText::PushTextStyle(const Vector2& origin) {
    TextDisplay* display = TextDisplay::Instance();
    globalOpacityBackup = display->globalOpacity;
    display->GetGlobalScale(globalScaleBackup.x, globalScaleBackup.y);
    boxesEnabledBackup = display->drawDisplayRects;
    verticalAlignmentBackup = display->verticalAlignment;
    horizontalAlignmentBackup = display->horizontalAlignment;
    verticalBlockAlignmentBackup = display->verticalBlockAlignment;
    displayRectBackup = display->displayRect;
    fontStyleBackup = &display->fontStyle;
    // Backups are held in this object, so a second push before the matching pop would overwrite
    // the first saved state.
    display->PushSettings();
    display->PushStyle();
    display->globalOpacity = opacity;
    display->SetGlobalScale(scale.x, scale.y);
    if (fontStyle) {
        display->fontStyle = static_cast<const FontStyle&>(*fontStyle);
    }
    display->SetDisplayRect(FRect(position.x + origin.x, position.y + origin.y, size.x, size.y));
    // Lines are placed at the top of the display rectangle. The text's own vertical alignment goes
    // to the block alignment instead.
    display->verticalAlignment = TextDisplay::TOP;
    display->horizontalAlignment = horizontalAlignment;
    display->verticalBlockAlignment = verticalAlignment;
}

void GameText::PopTextStyle() {
    TextDisplay* display = TextDisplay::Instance();
    // Restores the fields saved by the push, then pops the style and settings stacks in the
    // reverse of their push order.
    display->verticalAlignment = verticalAlignmentBackup;
    display->horizontalAlignment = horizontalAlignmentBackup;
    display->verticalBlockAlignment = verticalBlockAlignmentBackup;
    display->SetDisplayRect(displayRectBackup);
    display->SetGlobalScale(globalScaleBackup.x, globalScaleBackup.y);
    display->globalOpacity = globalOpacityBackup;
    display->drawDisplayRects = boxesEnabledBackup;
    display->PopStyle();
    display->PopSettings();
}
