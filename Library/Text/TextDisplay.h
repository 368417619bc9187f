#pragma once
// The one text renderer: texts with an inline markup of tags in angle
// brackets and a few entities, laid out in a rectangle of the 800 x 600
// virtual screen and drawn glyph by glyph as textured quads through the
// sprite manager's frame batch.
//
// A text is cut into tokens (words, blanks and the insides of tags), the
// style tags are applied to a stack of font styles, every token is measured
// with its font, lines are broken to the rectangle's width and aligned
// horizontally and vertically, and each word is drawn one quad per byte.
// Nothing is cached: every draw lays the text out anew.
//
// The display also keeps the registry of fonts by name and the current text
// settings (style, alignments, rectangle, global scale and opacity) with the
// stacks on which callers save and restore them. Text bytes are unsigned:
// accented letters are codes above 127 of the fonts' code page.

#include <cstdint>
#include <vector>

#include "Library/Base/HashTable.h"
#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Base/StringTokenizer.h"
#include "Library/Math/Vector2.h"
#include "Library/Text/Font.h"
#include "Library/Util/Rect.h"

class Material;
class Mesh2d;

enum TextTokenType {
    TEXT = 0,     // a word to draw
    SPACE = 1,    // one blank
    COMMAND = 2,  // the inside of a tag
    EMPTY = 3,    // takes no further part: a consumed style tag or a dropped space
};

struct TextToken {
    String text;  // the word, " " for a space, or the tag's inside without the brackets
    TextTokenType type = TEXT;
    FRect screenArea;  // size after measuring, position after layout
    FontStyle fontStyle;
    float offsetX = 0.0f;  // the offset tag in effect here
    float offsetY = 0.0f;
    int line = 0;
};

class TextDisplay : public Singleton<TextDisplay> {
public:
    enum Alignment {
        LEFT = 0,
        RIGHT = 1,
        CENTER = 2,
        TOP = 3,
        BOTTOM = 4,
    };

    // One entry of the settings stack.
    struct Settings {
        Alignment horizontalAlignment = LEFT;
        Alignment verticalAlignment = TOP;
        Alignment verticalBlockAlignment = TOP;
        FRect displayRect;
    };

    struct CachedTextDisplay {
        Font* font = nullptr;
    };

    static constexpr int FONT_CAPACITY = 32;
    // The longest word, tag or entity run; longer ones are cut with a warning.
    static constexpr int MAX_RUN_LENGTH = 4095;
    // An "&x" entity and the characters after it, drawn with the "japan" font.
    static constexpr int ENTITY_LENGTH = 7;

    // The whole virtual screen as the rectangle; the global scale widened by
    // the aspect-ratio stretch factor on a 16:9 display.
    TextDisplay();
    ~TextDisplay() override;
    TextDisplay(const TextDisplay&) = delete;
    TextDisplay& operator=(const TextDisplay&) = delete;

    // Creates the glyph quad and resets the style. Always true.
    bool Init();
    // Forgets every registered font without deleting it; no font is current;
    // frees the style stack and the glyph quad.
    bool Exit();
    // The "default" font (when registered), white, unscaled, upright, left
    // and top aligned, the global scale back to 1 (times the stretch factor),
    // an empty style stack. The block alignment, the rectangle, the opacity,
    // italic, decoration and the settings stack stay.
    void Reset();

    // ---- Fonts ----
    // Registers the font under the name (one font may have several names);
    // it becomes current when no font is.
    void AddFont(const char* name, Font* font);
    // Unregisters the name and deletes its font, which stops being current.
    // Other names of the same font must not be used afterwards.
    void RemoveFont(const char* name);
    // Unregisters the name without deleting its font: its owner deletes it.
    // Styles that use the font (the current one and those stacked) lose it.
    void DropFont(const char* name);
    // Makes the registered font current; an unknown name keeps the current one.
    void SetFont(const char* name);
    Font* GetFont(const char* name) const;

    // ---- Settings ----
    // x is widened by the stretch factor; GetGlobalScale narrows it again, so
    // a value read and written back is unchanged.
    void SetGlobalScale(float x, float y);
    void GetGlobalScale(float& x, float& y) const;
    void SetDisplayRect(const FRect& rect) { displayRect = rect; }
    void PushStyle();
    // Popping an empty stack is a caller error: reported, nothing changes.
    void PopStyle();
    // The three alignments and the rectangle.
    void PushSettings();
    void PopSettings();
    void SetDelayedDrawing(bool delayed) { delayedDrawing = delayed; }
    void RenderCache() {}
    void RotateRectangle(FRect&) {}

    // ---- Drawing and measuring ----
    // Laid out in displayRect, drawn with the start position (0, 0).
    void Draw(const char* text);
    // Laid out in displayRect moved by (x, y); its corner is the start position.
    void Draw(const char* text, float x, float y);
    // Laid out in the rectangle; its corner is the start position.
    void Draw(const char* text, const FRect& rect);
    // The smallest rectangle around every word laid out in displayRect
    // (offsets not included); all 0 when there is no word.
    FRect GetTextArea(const char* text);
    // The width of the text as one run in the current style; no markup.
    float GetTextWidth(const char* text) const;
    // The line height of the current style; the text does not matter.
    float GetTextHeight(const char* text = nullptr) const;
    // Draws the text as one run at (x, y) in the current style: one quad per
    // byte; `start` is the point that rotation turns about.
    void DrawSimple(const char* text, float x, float y, const Vector2& start);

    // Parses the text into the vector and lays it out in (0, 0, 800, 600).
    void GetLayoutedTokens(const char* text, std::vector<TextToken>& tokens);
    // The font of every word of the text laid out in displayRect moved by (x, y).
    void CreateRenderData(const char* text, float x, float y, std::vector<CachedTextDisplay>& data);
    // The font of every word of the text with its styles applied, not laid out.
    void CreateRenderDataSimple(const char* text, std::vector<CachedTextDisplay>& data);

    // ---- The steps of laying out (each works on the given tokens) ----
    // Cuts the text into words, blanks and commands.
    void ParseText(const char* text, std::vector<TextToken>& tokens);
    // Runs the style commands over the tokens, giving each its style and
    // offset; the display's style is the same afterwards.
    void ApplyStyles(std::vector<TextToken>& tokens);
    // Width and height of every word, blank and line break in its own style.
    void MeasureTokens(std::vector<TextToken>& tokens);
    // Line numbers; drops blanks at line starts; the total height.
    float BreakLines(std::vector<TextToken>& tokens, float width) const;
    // Positions in the rectangle: lines, then vertical and horizontal alignment.
    void PlaceTokens(std::vector<TextToken>& tokens, const FRect& rect, float totalHeight) const;
    // All four steps after parsing.
    void Layout(std::vector<TextToken>& tokens, const FRect& rect);

    const Mesh2d* GetMesh() const { return mesh2d; }
    const Material* GetLastMaterial() const { return lastMaterial; }
    const std::vector<FontStyle>& GetStyleStack() const { return fontStyleStack; }
    const std::vector<Settings>& GetSettingStack() const { return settingStack; }

    bool drawDisplayRects = false;  // fill displayRect under every drawn text
    FontStyle fontStyle;            // the current style, with the current font
    std::vector<FontStyle> fontStyleStack;
    std::vector<Settings> settingStack;
    Alignment horizontalAlignment = LEFT;
    Alignment verticalAlignment = TOP;
    Alignment verticalBlockAlignment = TOP;
    FRect displayRect{0.0f, 0.0f, 800.0f, 600.0f};
    float globalScaleX = 1.0f;
    float globalScaleY = 1.0f;
    float globalOpacity = 1.0f;  // multiplies the alpha of every colour drawn

private:
    // Draws the text's tokens (laid out already); `start` turns rotated glyphs.
    void DrawTokens(const std::vector<TextToken>& tokens, const Vector2& start);
    // Hands the glyph quad to the sprite manager in the two packed colours.
    void RenderGlyph(const FRect& quad, const FRect& source, uint32_t top, uint32_t bottom, Material* material,
                     const Vector2& start);
    // Interprets one style command of the tokens; false when it is none.
    bool ApplyStyleCommand(const String& command, Vector2& offset, size_t baseDepth);

    HashTable<String, Font*, ObjectCalcHash<String>> fonts;
    Mesh2d* mesh2d = nullptr;  // owned: one quad, rewritten for every glyph

public:
    // Turns glyph quads about the text's start position; no caller of the
    // system sets it, so text is drawn upright.
    float rotation = 0.0f;

private:
    bool delayedDrawing = false;
    const Material* lastMaterial = nullptr;  // the font material of the text being drawn
    StringTokenizer tokenizer;               // the words of a command
    std::vector<TextToken> tokenContainer;

public:
    // Glyph quads are cut to clipArea while clipping is on; nothing in the
    // system switches it on.
    FRect clipArea;
    bool clipping = false;
};
