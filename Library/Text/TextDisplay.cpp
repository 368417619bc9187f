/*
 * Turns marked-up strings into glyph quads on screen. ParseText splits the text into words, single
 * blanks, "&x" runs and <commands>, and Layout then runs four steps in order: ApplyStyles gives
 * each token its FontStyle and offset from the style commands, MeasureTokens sizes it, BreakLines
 * numbers the lines against the rectangle's width, and PlaceTokens applies vertical and horizontal
 * alignment. DrawTokens hands each TEXT token to DrawSimple, which fills the shared four-vertex
 * mesh2d once per glyph and renders it through SpriteManager. The current fontStyle is shared
 * working state: each phase pushes it, overwrites it per token and pops it, so the caller's style
 * survives. Init must run first, since DrawSimple draws nothing without mesh2d.
 */
#include "Library/Text/TextDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "Library/Base/FreeVector.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Util/Color.h"

namespace {

// Two triangles over the corners in RenderGlyph's order (top-left, top-right, bottom-right,
// bottom-left), sharing corners 1 and 3.
const unsigned short QUAD_INDICES[6] = {0, 1, 3, 1, 2, 3};
// The rectangle that GetLayoutedTokens lays out against in place of displayRect.
const FRect VIRTUAL_SCREEN(0.0f, 0.0f, 800.0f, 600.0f);
// The skew of italic glyphs: the top edge moves right by this share of the height.
constexpr float ITALIC_SLANT = 0.15f;

// Only space and tab count, so a newline stays an ordinary character inside a word.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The first two words of a command (at blanks and tabs), without copying.
struct CommandWords {
    // Each of the two passes skips blanks, then takes characters up to the next blank or the end.
    // If the text runs out first, the remaining word is an empty view. The views point into
    // `text`, which must outlive the object. For example, " halign  right x" gives name "halign"
    // and argument "right", and "x" is ignored.
    explicit CommandWords(const char* text) {
        const char* p = text;
        for (std::string_view* word : {&name, &argument}) {
            while (*p && IsBlank(*p)) {
                ++p;
            }
            const char* begin = p;
            while (*p && !IsBlank(*p)) {
                ++p;
            }
            *word = std::string_view(begin, static_cast<size_t>(p - begin));
        }
    }
    std::string_view name;
    std::string_view argument;  // empty when the command has none
};

// The layout commands; everything else is a style command or has no effect.
enum LayoutCommand {
    LAYOUT_NONE,
    LAYOUT_BR,
    LAYOUT_CENTER,
    LAYOUT_CENTER_END,
    LAYOUT_HALIGN,
    LAYOUT_HALIGN_END,
    LAYOUT_VALIGN,
    LAYOUT_VALIGN_END,
    LAYOUT_VBLOCKALIGN,
};

// Non-commands and unknown names give LAYOUT_NONE, but `argument` still receives the second word
// of any command token. Names match exactly and case-sensitively, so "BR" is not a break.
LayoutCommand ClassifyCommand(const TextToken& token, std::string_view* argument = nullptr) {
    if (token.type != COMMAND) {
        return LAYOUT_NONE;
    }
    const CommandWords words(token.text.CStr());
    if (argument) {
        *argument = words.argument;
    }
    static const struct {
        std::string_view name;
        LayoutCommand command;
    } COMMANDS[] = {
        {"br", LAYOUT_BR},         {"center", LAYOUT_CENTER}, {"/center", LAYOUT_CENTER_END},
        {"halign", LAYOUT_HALIGN}, {"/halign", LAYOUT_HALIGN_END}, {"valign", LAYOUT_VALIGN},
        {"/valign", LAYOUT_VALIGN_END}, {"vBlockAlign", LAYOUT_VBLOCKALIGN},
    };
    for (const auto& entry : COMMANDS) {
        if (words.name == entry.name) {
            return entry.command;
        }
    }
    return LAYOUT_NONE;
}

// The style commands, each ended by the same word after a "/".
enum StyleCommand {
    STYLE_NONE,
    STYLE_COLOR,
    STYLE_GRADIENT,
    STYLE_SCALE,
    STYLE_RSCALE,
    STYLE_ITALIC,
    STYLE_OFFSET,
    STYLE_FONT,
};

// The caller strips a leading "/" first, so "/color" and "color" both map to STYLE_COLOR.
StyleCommand ClassifyStyle(std::string_view word) {
    static const struct {
        std::string_view name;
        StyleCommand command;
    } STYLES[] = {
        {"color", STYLE_COLOR},   {"gradient", STYLE_GRADIENT}, {"scale", STYLE_SCALE}, {"rscale", STYLE_RSCALE},
        {"i", STYLE_ITALIC},      {"offset", STYLE_OFFSET},     {"font", STYLE_FONT},
    };
    for (const auto& entry : STYLES) {
        if (word == entry.name) {
            return entry.command;
        }
    }
    return STYLE_NONE;
}

// "left"/"top" and "right"/"bottom" by the axis; any other word centres.
TextDisplay::Alignment ParseAlignment(std::string_view word, bool horizontal) {
    // The match is case-sensitive, and the words of the other axis fall through too: "Left", or
    // "left" for the vertical axis, both centre.
    if (word == (horizontal ? "left" : "top")) {
        return horizontal ? TextDisplay::LEFT : TextDisplay::TOP;
    }
    if (word == (horizontal ? "right" : "bottom")) {
        return horizontal ? TextDisplay::RIGHT : TextDisplay::BOTTOM;
    }
    return TextDisplay::CENTER;
}

// The tokens of line n: from the first token at or after `cursor` that is not
// EMPTY and lies on line n or later, up to the last following token of line
// n. Lines only grow along the tokens, so the range is contiguous and the
// next line's search starts at its end.
void FindLine(const std::vector<TextToken>& tokens, int line, size_t& cursor, size_t& begin, size_t& end) {
    size_t i = cursor;
    while (i < tokens.size() && (tokens[i].type == EMPTY || tokens[i].line < line)) {
        ++i;
    }
    begin = i;
    while (i < tokens.size() && tokens[i].line == line) {
        ++i;
    }
    end = i;
    cursor = i;
}

// How far an item moves within the free space along each axis.
float HorizontalOffset(TextDisplay::Alignment alignment, float space) {
    // Alignments that do not belong to this axis, such as TOP, give no offset. For example, 100
    // units of space give 50 for CENTER and 100 for RIGHT. Negative space, from a line wider than
    // the rectangle, moves the item left.
    return alignment == TextDisplay::CENTER ? space / 2.0f : alignment == TextDisplay::RIGHT ? space : 0.0f;
}

// The vertical counterpart: LEFT or RIGHT gives 0, so 30 units of space give 15 for CENTER and 30
// for BOTTOM.
float VerticalOffset(TextDisplay::Alignment alignment, float space) {
    return alignment == TextDisplay::CENTER ? space / 2.0f : alignment == TextDisplay::BOTTOM ? space : 0.0f;
}

}  // namespace

TextDisplay::TextDisplay() : fonts(FONT_CAPACITY) {
    // Text keeps its proportions on the horizontally compressed 16:9 virtual screen.
    globalScaleX = CommonSettings::GetAspectRatioStretchFactor();
}

// mesh2d is owned here. Exit sets it to null, and deleting null does nothing.
TextDisplay::~TextDisplay() { delete mesh2d; }

// Init may run again, because the old mesh is freed first. The single quad of 4 vertices and 6
// indices is reused for every glyph. Reset then selects the "default" font if one is registered.
bool TextDisplay::Init() {
    delete mesh2d;
    mesh2d = new Mesh2d(4, 6);
    mesh2d->Reset();
    for (int i = 0; i < 6; ++i) {
        mesh2d->SetVertexIndex(i, QUAD_INDICES[i]);
    }
    Reset();
    return true;
}

bool TextDisplay::Exit() {
    // The fonts belong to their creators.
    fonts.Clear();
    // The stored styles may point at fonts that are no longer listed, so the current font is
    // cleared along with the stacks.
    fontStyle.font = nullptr;
    FreeVector(fontStyleStack);
    FreeVector(tokenContainer);
    delete mesh2d;
    mesh2d = nullptr;
    return true;
}

// Without a registered "default" font the current font is kept. Only the fields set below return
// to their defaults: isItalic, the decoration fields, displayRect, verticalBlockAlignment and the
// settings stack keep their values.
void TextDisplay::Reset() {
    if (Font* font = GetFont("default")) {
        fontStyle.font = font;
    }
    fontStyle.textColor[0] = Color::WHITE;
    fontStyle.textColor[1] = Color::WHITE;
    fontStyle.hasGradient = false;
    fontStyle.scaleX = 1.0f;
    fontStyle.scaleY = 1.0f;
    horizontalAlignment = LEFT;
    verticalAlignment = TOP;
    globalScaleX = CommonSettings::GetAspectRatioStretchFactor();
    globalScaleY = 1.0f;
    rotation = 0.0f;
    lastMaterial = nullptr;
    fontStyleStack.clear();
}

// ---- Fonts ----------------------------------------------------------------------

void TextDisplay::AddFont(const char* name, Font* font) {
    // A name that is already registered is rebound to the new font without deleting the old one.
    // The first font added while none is current also becomes current.
    const String key(name);
    if (Font** existing = fonts.Get(key)) {
        *existing = font;
    } else {
        fonts.Add(key, font);
    }
    if (!fontStyle.font) {
        fontStyle.font = font;
    }
}

// RemoveFont takes ownership and deletes the font, clearing the current style's pointer when it
// used that font.
void TextDisplay::RemoveFont(const char* name) {
    const String key(name);
    Font** registered = fonts.Get(key);
    if (!registered) {
        return;
    }
    Font* font = *registered;
    if (fontStyle.font == font) {
        fontStyle.font = nullptr;
    }
    fonts.Remove(key);
    delete font;
}

// DropFont forgets the name without deleting the font. The current style and every stacked style
// that pointed to it are set to null, so a later pop cannot bring the pointer back.
void TextDisplay::DropFont(const char* name) {
    const String key(name);
    Font** registered = fonts.Get(key);
    if (!registered) {
        return;
    }
    const Font* font = *registered;
    if (fontStyle.font == font) {
        fontStyle.font = nullptr;
    }
    for (FontStyle& stacked : fontStyleStack) {
        if (stacked.font == font) {
            stacked.font = nullptr;
        }
    }
    fonts.Remove(key);
}

// An unknown name leaves the current font unchanged.
void TextDisplay::SetFont(const char* name) {
    if (Font* font = GetFont(name)) {
        fontStyle.font = font;
    }
}

Font* TextDisplay::GetFont(const char* name) const {
    Font* const* font = fonts.Get(String(name));
    return font ? *font : nullptr;
}

// ---- Settings -------------------------------------------------------------------

void TextDisplay::SetGlobalScale(float x, float y) {
    // The stretch factor is folded into X, so GetGlobalScale divides it back out. For example,
    // with a factor of 0.75, SetGlobalScale(2, 1) stores 1.5 and GetGlobalScale reports 2.
    globalScaleX = x * CommonSettings::GetAspectRatioStretchFactor();
    globalScaleY = y;
}

void TextDisplay::GetGlobalScale(float& x, float& y) const {
    x = globalScaleX / CommonSettings::GetAspectRatioStretchFactor();
    y = globalScaleY;
}

// The whole FontStyle is saved, so each PopStyle restores colour, scale, font and italic together.
void TextDisplay::PushStyle() { fontStyleStack.push_back(fontStyle); }

void TextDisplay::PopStyle() {
    // A pop on an empty stack only reports an error; the current style stays as it is.
    if (fontStyleStack.empty()) {
        Error("TextDisplay::PopStyle on an empty style stack");
        return;
    }
    fontStyle = fontStyleStack.back();
    fontStyleStack.pop_back();
}

void TextDisplay::PushSettings() {
    // Only the alignments and the display rectangle are saved; font styles have their own stack.
    Settings settings;
    settings.horizontalAlignment = horizontalAlignment;
    settings.verticalAlignment = verticalAlignment;
    settings.verticalBlockAlignment = verticalBlockAlignment;
    settings.displayRect = displayRect;
    settingStack.push_back(settings);
}

void TextDisplay::PopSettings() {
    if (settingStack.empty()) {
        Error("TextDisplay::PopSettings on an empty settings stack");
        return;
    }
    const Settings& settings = settingStack.back();
    horizontalAlignment = settings.horizontalAlignment;
    verticalAlignment = settings.verticalAlignment;
    verticalBlockAlignment = settings.verticalBlockAlignment;
    displayRect = settings.displayRect;
    settingStack.pop_back();
}

// ---- Parsing --------------------------------------------------------------------

void TextDisplay::ParseText(const char* text, std::vector<TextToken>& tokens) {
    // A null text adds nothing. Tokens are appended, so callers clear the vector first.
    if (!text) {
        return;
    }
    // The word or command being read; what passes MAX_RUN_LENGTH is dropped.
    char run[MAX_RUN_LENGTH];
    // `cut` marks a run that lost characters, and `inTag` holds between a "<" and its ">".
    int length = 0;
    bool cut = false;
    bool inTag = false;
    // Characters past MAX_RUN_LENGTH are dropped; only the `cut` flag records the loss.
    auto append = [&](char c) {
        if (length < MAX_RUN_LENGTH) {
            run[length++] = c;
        } else {
            cut = true;
        }
    };
    auto add = [&tokens](const char* begin, const char* end, TextTokenType type) {
        tokens.emplace_back();
        tokens.back().text.Assign(begin, end);
        tokens.back().type = type;
    };
    // The warning is given once per cut run. An empty run, as from "<>" or two blanks in a row,
    // adds no token.
    auto finish = [&](TextTokenType type) {
        if (cut) {
            Warning("TextDisplay: a word or tag of more than %d characters is cut: \"%.32s...\"", MAX_RUN_LENGTH,
                    run);
            cut = false;
        }
        if (length > 0) {
            add(run, run + length, type);
            length = 0;
        }
    };

    const char* p = text;
    while (*p) {
        const char c = *p;
        // Inside a tag every character up to ">" is kept as written, and entities are not decoded
        // there.
        if (inTag) {
            // Blanks and "<" belong to the command too.
            if (c == '>') {
                finish(COMMAND);
                inTag = false;
            } else {
                append(c);
            }
            ++p;
            continue;
        }
        // A "<" ends the current word: "ab<br>cd" gives TEXT "ab", COMMAND "br" and TEXT "cd".
        if (c == '<') {
            finish(TEXT);
            inTag = true;
            ++p;
        } else if (c == ' ') {
            finish(TEXT);
            add(p, p + 1, SPACE);
            ++p;
        } else if (c == '&' && p[1] == 'l' && p[2] == 't' && p[3] == ';') {
            append('<');
            p += 4;
        } else if (c == '&' && p[1] == 'g' && p[2] == 't' && p[3] == ';') {
            append('>');
            p += 4;
        } else if (c == '&' && p[1] == 'x') {
            finish(TEXT);
            const size_t entity = strnlen(p, ENTITY_LENGTH);
            add(p, p + entity, TEXT);
            p += entity;
        } else {
            append(c);
            ++p;
        }
    }
    // A pending word, and the inside of an unterminated tag, are words.
    finish(TEXT);
}

// ---- Styles ---------------------------------------------------------------------

bool TextDisplay::ApplyStyleCommand(const String& command, Vector2& offset, size_t baseDepth) {
    // Only the first word names the command, so "color 255 0 0" opens a colour and "/color" closes
    // it.
    const std::string_view name = CommandWords(command.CStr()).name;
    const bool closing = !name.empty() && name.front() == '/';
    const StyleCommand style = ClassifyStyle(closing ? name.substr(1) : name);
    // Unknown names return false, so the token stays a COMMAND for the layout steps.
    if (style == STYLE_NONE) {
        return false;
    }
    // A closing pops once, whichever style was opened last. In "<color 255 0 0><i>a</color>b", the
    // "/color" pops the style saved by "<i>", so "b" is red but not italic.
    if (closing) {
        // The offset is not part of the style stack; closing it sets it to zero instead of
        // restoring an earlier value.
        if (style == STYLE_OFFSET) {
            offset = Vector2(0.0f, 0.0f);
        }
        // A closing without its opening leaves the styles the text started with.
        if (fontStyleStack.size() > baseDepth) {
            PopStyle();
        }
        return true;
    }
    // Pushed even when the command lacks values and changes nothing, so that
    // its closing still pops what it pushed.
    PushStyle();
    // The tokenizer re-reads the whole command, split at blanks and tabs, and the name is skipped.
    tokenizer.Create(command, " \t");
    tokenizer.SkipToken(1);
    const int values = tokenizer.TokensLeft();
    switch (style) {
        case STYLE_COLOR:
            // Fewer than three values leave the colour unchanged. Alpha defaults to 255, and both
            // colours are set equal so the top and bottom vertices match.
            if (values >= 3) {
                const int r = tokenizer.GetInt();
                const int g = tokenizer.GetInt();
                const int b = tokenizer.GetInt();
                const int a = values >= 4 ? tokenizer.GetInt() : 255;
                fontStyle.textColor[0] = Color(r, g, b, a);
                fontStyle.textColor[1] = fontStyle.textColor[0];
                fontStyle.hasGradient = false;
            }
            break;
        case STYLE_GRADIENT:
            // Whether an alpha follows depends on how many values remain. Six values give 255 for
            // both alphas. Seven take the fourth value as the first alpha and give 255 for the
            // second. Eight take the fourth and eighth values.
            if (values >= 6) {
                const int r1 = tokenizer.GetInt();
                const int g1 = tokenizer.GetInt();
                const int b1 = tokenizer.GetInt();
                const int a1 = tokenizer.TokensLeft() >= 4 ? tokenizer.GetInt() : 255;
                const int r2 = tokenizer.GetInt();
                const int g2 = tokenizer.GetInt();
                const int b2 = tokenizer.GetInt();
                const int a2 = tokenizer.TokensLeft() >= 1 ? tokenizer.GetInt() : 255;
                fontStyle.textColor[0] = Color(r1, g1, b1, a1);
                fontStyle.textColor[1] = Color(r2, g2, b2, a2);
                fontStyle.hasGradient = true;
            }
            break;
        case STYLE_SCALE:
        // "rscale" multiplies the current scale where "scale" replaces it, and a single value
        // covers both axes. For example, scale 2 followed by rscale 0.5 gives 1.
        case STYLE_RSCALE:
            if (values >= 1) {
                const float x = tokenizer.GetFloat();
                const float y = values >= 2 ? tokenizer.GetFloat() : x;
                if (style == STYLE_SCALE) {
                    fontStyle.scaleX = x;
                    fontStyle.scaleY = y;
                } else {
                    fontStyle.scaleX *= x;
                    fontStyle.scaleY *= y;
                }
            }
            break;
        case STYLE_ITALIC: fontStyle.isItalic = true; break;
        case STYLE_OFFSET:
            // Only exactly two values set the offset, and the style push above has already
            // happened either way.
            if (values == 2) {
                const float dx = tokenizer.GetFloat();
                offset = Vector2(dx, tokenizer.GetFloat());
            }
            break;
        case STYLE_FONT:
            if (values >= 1) {
                // An unknown font name leaves the font unchanged, as SetFont ignores it.
                SetFont(tokenizer.GetString());
            }
            break;
        case STYLE_NONE: break;
    }
    return true;
}

void TextDisplay::ApplyStyles(std::vector<TextToken>& tokens) {
    // The caller's style is pushed first, and `depth` marks the base, so closings in the text
    // cannot pop it.
    PushStyle();
    const size_t depth = fontStyleStack.size();
    Vector2 offset(0.0f, 0.0f);
    for (TextToken& token : tokens) {
        // Applied style commands become EMPTY, and other commands remain COMMAND tokens for
        // layout.
        if (token.type == COMMAND && ApplyStyleCommand(token.text, offset, depth)) {
            token.type = EMPTY;
        }
        // Each token stores the style in effect after its own command, so an opening token already
        // carries the new style.
        token.fontStyle = fontStyle;
        token.offsetX = offset.x;
        token.offsetY = offset.y;
    }
    // Openings left open are closed; closings never pop below `depth`.
    while (fontStyleStack.size() > depth) {
        PopStyle();
    }
    // This final pop restores the caller's style, saved by the push at the start.
    PopStyle();
}

// ---- Measuring ------------------------------------------------------------------

float TextDisplay::GetTextWidth(const char* text) const {
    const Font* font = fontStyle.font;
    if (!font || !text) {
        return 0.0f;
    }
    // Each character adds sx × (char width + spacingX), and each adjacent pair adds sx × kerning.
    // For example, "ab" with widths 10 and 12, spacing 1, kerning −2 and sx 1 gives 11 + 13 − 2 =
    // 22.
    const float sx = fontStyle.scaleX * globalScaleX;
    float width = 0.0f;
    for (const char* p = text; *p; ++p) {
        width += sx * (font->GetCharWidth(static_cast<unsigned char>(*p), false) + font->spacingX);
        if (p[1] && !font->kerningInfo.empty()) {
            const char pair[3] = {p[0], p[1], '\0'};
            width += sx * font->GetKerning(pair);
        }
    }
    return width;
}

float TextDisplay::GetTextHeight(const char*) const {
    // The text is ignored: every token has the font's height scaled by the vertical factors.
    return fontStyle.font ? fontStyle.font->GetFontHeight() * fontStyle.scaleY * globalScaleY : 0.0f;
}

void TextDisplay::MeasureTokens(std::vector<TextToken>& tokens) {
    PushStyle();
    for (TextToken& token : tokens) {
        const bool word = token.type == TEXT || token.type == SPACE;
        // Only words, blanks and <br> are measured. A break gets zero width but a full height, so
        // an empty line still has height.
        if (!word && ClassifyCommand(token) != LAYOUT_BR) {
            continue;
        }
        // The token's style is made current so that GetTextWidth and GetTextHeight use it; the
        // push and pop around the loop restore the caller's style.
        fontStyle = token.fontStyle;
        token.screenArea.width = word ? GetTextWidth(token.text) : 0.0f;
        token.screenArea.height = GetTextHeight(token.text);
    }
    PopStyle();
}

// ---- Layout ---------------------------------------------------------------------

float TextDisplay::BreakLines(std::vector<TextToken>& tokens, float width) const {
    float x = 0.0f;
    float lineHeight = 0.0f;
    float totalHeight = 0.0f;
    int line = 0;
    bool seenText = false;
    for (TextToken& token : tokens) {
        const LayoutCommand command = ClassifyCommand(token);
        // The first word of a text never breaks, however wide it is.
        const bool overflows = seenText && x + token.screenArea.width > width;
        // A line breaks on overflow, on <br>, or on <center> once the line has content. A <center>
        // at x 0 starts no empty line. For example, with width 100, tokens "aaa"(60), " "(10) and
        // "bbb"(50) break before "bbb" because 70 + 50 > 100.
        if (overflows || command == LAYOUT_BR || (command == LAYOUT_CENTER && x != 0.0f)) {
            x = 0.0f;
            totalHeight += lineHeight;
            lineHeight = 0.0f;
            ++line;
        }
        token.line = line;
        lineHeight = std::max(lineHeight, token.screenArea.height);
        // A blank that would start a line, including one right after <br> or zero-width commands,
        // becomes EMPTY and adds no width.
        if (token.type == SPACE && x == 0.0f) {
            token.type = EMPTY;
        } else {
            x += token.screenArea.width;
        }
        if (token.type == TEXT) {
            seenText = true;
        }
    }
    // The heights of the finished lines plus the last, open one.
    return totalHeight + lineHeight;
}

void TextDisplay::PlaceTokens(std::vector<TextToken>& tokens, const FRect& rect, float totalHeight) const {
    if (tokens.empty()) {
        return;
    }
    // BreakLines numbers lines in increasing order along the tokens, so the last token carries the
    // highest line.
    const int lineCount = tokens.back().line + 1;
    size_t begin = 0;
    size_t end = 0;

    // Vertical: lines top to bottom, each token within its line and the block within the rectangle.
    std::vector<Alignment> vertical{verticalAlignment};
    // <vBlockAlign> changes the block offset for the tokens from there on, so lines placed earlier
    // keep the previous one.
    Alignment block = verticalBlockAlignment;
    float y = rect.y;
    size_t cursor = 0;
    for (int line = 0; line < lineCount; ++line) {
        FindLine(tokens, line, cursor, begin, end);
        float lineHeight = 0.0f;
        for (size_t i = begin; i < end; ++i) {
            lineHeight = std::max(lineHeight, tokens[i].screenArea.height);
        }
        float x = rect.x;
        for (size_t i = begin; i < end; ++i) {
            TextToken& token = tokens[i];
            std::string_view argument;
            switch (ClassifyCommand(token, &argument)) {
                case LAYOUT_VBLOCKALIGN:
                    if (!argument.empty()) {
                        block = ParseAlignment(argument, false);
                    }
                    break;
                case LAYOUT_VALIGN:
                    vertical.push_back(argument.empty() ? vertical.back() : ParseAlignment(argument, false));
                    break;
                case LAYOUT_VALIGN_END:
                    if (vertical.size() > 1) {
                        vertical.pop_back();
                    }
                    break;
                default: break;
            }
            // For example, a 20-high token in a 30-high line moves 10 down for BOTTOM and 5 for
            // CENTER.
            const float inLine = VerticalOffset(vertical.back(), lineHeight - token.screenArea.height);
            // For example, a 100-high text in a 600-high rectangle moves 250 down for CENTER.
            const float inBlock = VerticalOffset(block, rect.height - totalHeight);
            token.screenArea.x = x;
            token.screenArea.y = inBlock + y + inLine;
            x += token.screenArea.width;
        }
        y += lineHeight;
    }

    // Horizontal: each line moved as a whole by the alignment in effect at its first word or blank.
    std::vector<Alignment> horizontal{horizontalAlignment};
    cursor = 0;
    for (int line = 0; line < lineCount; ++line) {
        FindLine(tokens, line, cursor, begin, end);
        Alignment alignment = horizontal.back();
        bool found = false;
        float lineWidth = 0.0f;
        for (size_t i = begin; i < end; ++i) {
            const TextToken& token = tokens[i];
            if (!found && (token.type == TEXT || token.type == SPACE)) {
                alignment = horizontal.back();
                found = true;
            }
            std::string_view argument;
            switch (ClassifyCommand(token, &argument)) {
                case LAYOUT_HALIGN:
                    horizontal.push_back(argument.empty() ? horizontal.back() : ParseAlignment(argument, true));
                    break;
                case LAYOUT_CENTER: horizontal.push_back(CENTER); break;
                case LAYOUT_HALIGN_END:
                case LAYOUT_CENTER_END:
                    if (horizontal.size() > 1) {
                        horizontal.pop_back();
                    }
                    break;
                default: break;
            }
            lineWidth += token.screenArea.width;
        }
        // LEFT gives no shift. When the line is wider than the rectangle the free space is
        // negative, and CENTER or RIGHT moves the line left.
        const float shift = HorizontalOffset(alignment, rect.width - lineWidth);
        if (shift != 0.0f) {
            for (size_t i = begin; i < end; ++i) {
                tokens[i].screenArea.x += shift;
            }
        }
    }
}

void TextDisplay::Layout(std::vector<TextToken>& tokens, const FRect& rect) {
    // The order matters: measuring needs the styles, BreakLines needs the widths, and PlaceTokens
    // needs the line numbers and the total height.
    ApplyStyles(tokens);
    MeasureTokens(tokens);
    const float totalHeight = BreakLines(tokens, rect.width);
    PlaceTokens(tokens, rect, totalHeight);
}

void TextDisplay::GetLayoutedTokens(const char* text, std::vector<TextToken>& tokens) {
    // The tokens stay with the caller, laid out against the fixed virtual screen instead of
    // displayRect.
    tokens.clear();
    ParseText(text, tokens);
    Layout(tokens, VIRTUAL_SCREEN);
}

// ---- Drawing --------------------------------------------------------------------

void TextDisplay::Draw(const char* text) {
    // tokenContainer is reused scratch space, cleared before and after so no tokens outlive the
    // call. The start (0, 0) is the pivot for rotation.
    tokenContainer.clear();
    ParseText(text, tokenContainer);
    Layout(tokenContainer, displayRect);
    DrawTokens(tokenContainer, Vector2(0.0f, 0.0f));
    tokenContainer.clear();
}

void TextDisplay::Draw(const char* text, float x, float y) {
    // Only the position moves; the width and height of displayRect are kept.
    Draw(text, FRect(displayRect.x + x, displayRect.y + y, displayRect.width, displayRect.height));
}

void TextDisplay::Draw(const char* text, const FRect& rect) {
    tokenContainer.clear();
    ParseText(text, tokenContainer);
    Layout(tokenContainer, rect);
    // The rectangle's corner becomes the rotation pivot.
    DrawTokens(tokenContainer, Vector2(rect.x, rect.y));
    tokenContainer.clear();
}

// The box covers TEXT tokens only, without their style offsets. With none, the result is an empty
// rectangle at (0, 0).
FRect TextDisplay::GetTextArea(const char* text) {
    tokenContainer.clear();
    ParseText(text, tokenContainer);
    Layout(tokenContainer, displayRect);
    bool any = false;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    for (const TextToken& token : tokenContainer) {
        if (token.type != TEXT) {
            continue;
        }
        const FRect& area = token.screenArea;
        if (!any) {
            left = area.x;
            top = area.y;
            right = area.x + area.width;
            bottom = area.y + area.height;
            any = true;
            continue;
        }
        left = std::min(left, area.x);
        top = std::min(top, area.y);
        right = std::max(right, area.x + area.width);
        bottom = std::max(bottom, area.y + area.height);
    }
    tokenContainer.clear();
    return FRect(left, top, right - left, bottom - top);
}

void TextDisplay::CreateRenderData(const char* text, float x, float y, std::vector<CachedTextDisplay>& data) {
    tokenContainer.clear();
    ParseText(text, tokenContainer);
    // Only each TEXT token's font is recorded; the laid-out positions are not stored. Results are
    // appended to `data`.
    Layout(tokenContainer, FRect(displayRect.x + x, displayRect.y + y, displayRect.width, displayRect.height));
    for (const TextToken& token : tokenContainer) {
        if (token.type == TEXT) {
            data.push_back(CachedTextDisplay{token.fontStyle.font});
        }
    }
    tokenContainer.clear();
}

void TextDisplay::CreateRenderDataSimple(const char* text, std::vector<CachedTextDisplay>& data) {
    tokenContainer.clear();
    ParseText(text, tokenContainer);
    // Recording fonts needs only the styles, so this skips measuring and placement.
    ApplyStyles(tokenContainer);
    for (const TextToken& token : tokenContainer) {
        if (token.type == TEXT) {
            data.push_back(CachedTextDisplay{token.fontStyle.font});
        }
    }
    tokenContainer.clear();
}

void TextDisplay::DrawTokens(const std::vector<TextToken>& tokens, const Vector2& start) {
    if (drawDisplayRects) {
        // The debug box always shows displayRect, even when Draw was given another rectangle.
        SpriteManager::Instance()->RenderBox(displayRect, Color(255, 0, 0, 50));
    }
    PushStyle();
    for (const TextToken& token : tokens) {
        if (token.type != TEXT) {
            continue;
        }
        fontStyle = token.fontStyle;
        // SetFont ignores unknown names, so without a "japan" font the token keeps its own.
        if (token.text.Find("&x") != String::NOT_FOUND) {
            SetFont("japan");
        }
        DrawSimple(token.text, token.screenArea.x + token.offsetX, token.screenArea.y + token.offsetY, start);
    }
    PopStyle();
}

void TextDisplay::DrawSimple(const char* text, float x, float y, const Vector2& start) {
    Font* font = fontStyle.font;
    if (!font || !text || !mesh2d) {
        return;
    }
    // `start` is the rotation pivot passed on to RenderGlyph.
    const float sx = fontStyle.scaleX * globalScaleX;
    const float sy = fontStyle.scaleY * globalScaleY;
    const float spacing = sx * font->spacingX;
    // Packed once for the run: every glyph shares them.
    Color color = fontStyle.textColor[0];
    color.alpha *= globalOpacity;
    const uint32_t top = Mesh2d::PackColor(color);
    color = fontStyle.textColor[1];
    color.alpha *= globalOpacity;
    const uint32_t bottom = Mesh2d::PackColor(color);
    color = fontStyle.decorationColor;
    color.alpha *= globalOpacity;
    const uint32_t decoration = Mesh2d::PackColor(color);
    const float dx = fontStyle.decorationOffset.x;
    const float dy = fontStyle.decorationOffset.y;
    Material* material = &font->material;
    // lastMaterial stays set after the call only while delayedDrawing is on.
    lastMaterial = material;

    float pen = x;
    for (const char* p = text; *p; ++p) {
        float advance = 0.0f;
        float width = 0.0f;
        FRect source;
        FRect size;
        // A character the font lacks gives zeros: no quad, only the spacing.
        font->GetCharData(static_cast<unsigned char>(*p), advance, width, source, size);
        // The inset (advance − width) / 3 is added unscaled, while the glyph's width and height
        // are scaled by sx and sy.
        FRect quad(pen + (advance - width) / 3.0f, y, width * sx, size.height * sy);
        // The quad is cut to clipArea. For example, a glyph spanning x 0 to 20, clipped from x 5,
        // starts 25% into its source and keeps 75% of the source width.
        if (clipping) {
            const float left = std::max(quad.x, clipArea.x);
            const float right = std::min(quad.x + quad.width, clipArea.x + clipArea.width);
            const float upper = std::max(quad.y, clipArea.y);
            const float lower = std::min(quad.y + quad.height, clipArea.y + clipArea.height);
            if (quad.width > 0.0f && quad.height > 0.0f && right > left && lower > upper) {
                // The sheet rectangle shrinks in proportion.
                source.Set(source.x + (left - quad.x) / quad.width * source.width,
                           source.y + (upper - quad.y) / quad.height * source.height,
                           source.width * (right - left) / quad.width, source.height * (lower - upper) / quad.height);
                quad.Set(left, upper, right - left, lower - upper);
            } else {
                // A fully clipped glyph gets zero size and is skipped below, but the pen still
                // advances.
                quad.Set(quad.x, quad.y, 0.0f, 0.0f);
            }
        }
        if (quad.width != 0.0f && quad.height != 0.0f) {
            // The outline draws four copies at ±dx and ±dy in the decoration colour, and the
            // shadow draws one. Both come before the glyph, so the glyph lands on top.
            if (fontStyle.decoration == FontStyle::DECORATION_OUTLINE) {
                const float offsets[4][2] = {{dx, dy}, {-dx, dy}, {dx, -dy}, {-dx, -dy}};
                for (const auto& offset : offsets) {
                    const FRect moved(quad.x + offset[0], quad.y + offset[1], quad.width, quad.height);
                    RenderGlyph(moved, source, decoration, decoration, material, start);
                }
            } else if (fontStyle.decoration == FontStyle::DECORATION_SHADOW) {
                const FRect moved(quad.x + dx, quad.y + dy, quad.width, quad.height);
                RenderGlyph(moved, source, decoration, decoration, material, start);
            }
            RenderGlyph(quad, source, top, bottom, material, start);
        }
        // The advance mirrors GetTextWidth: scaled advance plus spacing, then kerning for the next
        // pair.
        pen += advance * sx + spacing;
        if (p[1] && !font->kerningInfo.empty()) {
            const char pair[3] = {p[0], p[1], '\0'};
            pen += sx * font->GetKerning(pair);
        }
    }
    if (!delayedDrawing) {
        lastMaterial = nullptr;
    }
}

void TextDisplay::RenderGlyph(const FRect& quad, const FRect& source, uint32_t top, uint32_t bottom,
                              Material* material, const Vector2& start) {
    // The top corners move right by 0.15 of the height and the bottom corners stay, so a 20-high
    // glyph leans by 3 units.
    const float slant = fontStyle.isItalic ? ITALIC_SLANT * quad.height : 0.0f;
    Vector2 corners[4] = {
        Vector2(quad.x + slant, quad.y),
        Vector2(quad.x + quad.width + slant, quad.y),
        Vector2(quad.x + quad.width, quad.y + quad.height),
        Vector2(quad.x, quad.y + quad.height),
    };
    // std::cos and std::sin take radians. Each corner turns around `start`, so a whole line
    // rotates as a single piece.
    if (rotation != 0.0f) {
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        for (Vector2& corner : corners) {
            const Vector2 d = corner - start;
            corner = Vector2(start.x + d.x * c - d.y * s, start.y + d.x * s + d.y * c);
        }
    }
    const Vector2 uvs[4] = {
        Vector2(source.x, source.y),
        Vector2(source.x + source.width, source.y),
        Vector2(source.x + source.width, source.y + source.height),
        Vector2(source.x, source.y + source.height),
    };
    for (int i = 0; i < 4; ++i) {
        mesh2d->vertices[i].position = Vector3(corners[i].x, corners[i].y, 0.0f);
        mesh2d->vertices[i].uvs = uvs[i];
        // The first two corners are the top ones, which get the top colour.
        mesh2d->vertices[i].color = i < 2 ? top : bottom;
    }
    // The same four vertices are rewritten for every glyph before each Render call.
    SpriteManager::Instance()->Render(mesh2d, material);
}
