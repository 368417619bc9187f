#include "Console/HBM.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include "Console/GX.h"
#include "Console/Host/HBMHost.h"
#include "Console/OS.h"

namespace {

// The frame is centred on the origin, so a pointer coordinate in -1..1 is scaled by these halves;
// for example, pointer x 0.5 becomes layout x 152.
constexpr f32 FRAME_HALF_WIDTH = 304.0f;   // the layout's frame: 608 x 456
constexpr f32 FRAME_HALF_HEIGHT = 228.0f;
constexpr int REMOTES = 4;
// Used for buffers that have no size: Lines then stops only at a zero byte or an "end" line.
constexpr size_t UNBOUNDED = std::numeric_limits<size_t>::max();
// Names for the message columns 1 to 6, indexed by region - 1; used only in the missing-text
// report.
const char* const REGION_COLUMNS[] = {"English", "German", "French", "Spanish", "Italian", "Dutch"};

struct SoundEntry {
    HostString event;
    HostString name;
};

struct MenuState {
    HostHBMPhase phase = HOST_HBM_NONE;
    HBMDataInfo info = {};
    bool adjustFlag = false;
    bool layoutValid = false;
    HostHBMButtons buttons;
    // Durations in frames. HBMCalc adds frameDelta to animation each call, HBMCreate restores
    // these defaults, and ParseConfig may override them.
    f32 fadeIn = 20.0f;
    f32 fadeOut = 20.0f;
    f32 blackout = 30.0f;
    f32 cursorSize = 24.0f;
    f32 animation = 0.0f;  // frames into the current phase
    int selected = HBM_SELECT_NULL;
    // Set by HostHBMSelect and consumed by the next HBMCalc in the shown phase, ahead of any
    // controller input.
    int hostChoice = HBM_SELECT_NULL;
    HBMVec2 pointers[REMOTES] = {};
    bool pointerShown[REMOTES] = {};
    HostVector<SoundEntry> sounds;
    HostVector<SoundEntry> speakerSounds;
    bool soundCreated = false;
    bool openSoundDue = false;  // the program sets the sounds up after HBMInit
    // Names of the sounds played, for HostHBMGetPlayedSounds.
    HostRing<HostString> played{HOST_HBM_PLAYED_LIMIT};
    u32 soundUpdates = 0;
    int createCount = 0;
};

MenuState menu;

// The lines of a text buffer: up to `limit` bytes, a zero byte or a line "end".
std::vector<std::string> Lines(const void* buffer, size_t limit) {
    std::vector<std::string> lines;
    if (!buffer) {
        return lines;
    }
    const char* text = static_cast<const char*>(buffer);
    std::string line;
    for (size_t i = 0;; ++i) {
        // Reaching the limit or a zero byte flushes the line in progress as if a newline followed.
        const bool over = i >= limit || text[i] == '\0';
        if (over || text[i] == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // An "end" line stops reading and is not returned itself.
            if (line == "end") {
                break;
            }
            // Blank lines inside the text are kept, so ParseLayout's i + 1 matches the buffer's
            // line; only an empty tail is dropped. For example, "a\n\nb\n" gives "a", "", "b".
            if (!line.empty() || !over) {
                lines.push_back(line);
            }
            line.clear();
            if (over) {
                break;
            }
        } else {
            line.push_back(text[i]);
        }
    }
    return lines;
}

// Blank or whitespace-only lines count as comments too, as do lines whose first non-blank
// character is '#'.
bool IsComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

// The messages' line of an id, split at the semicolons.
std::vector<std::string> FindMessage(const std::vector<std::string>& messages, const std::string& id) {
    for (const std::string& line : messages) {
        std::vector<std::string> fields;
        std::string field;
        for (char c : line) {
            if (c == ';') {
                fields.push_back(field);
                field.clear();
            } else {
                field.push_back(c);
            }
        }
        fields.push_back(field);
        // fields always has at least one entry, so fields[0] is safe; the first matching line
        // wins.
        if (fields[0] == id) {
            return fields;
        }
    }
    return {};
}

bool ParseLayout(const HBMDataInfo& info) {
    menu.buttons.clear();
    const std::vector<std::string> lines = Lines(info.layoutBuf, UNBOUNDED);
    // rfind with position 0 is a prefix test: the first line only has to start with "HBMLAYOUT 1".
    if (lines.empty() || lines[0].rfind("HBMLAYOUT 1", 0) != 0) {
        OSReport("HBM: the layout is not a layout of this menu\n");
        return false;
    }
    const std::vector<std::string> messages = Lines(info.msgBuf, UNBOUNDED);
    // A region outside 1..6 falls back to column 1.
    const int column = info.region >= 1 && info.region <= 6 ? info.region : 1;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (IsComment(lines[i])) {
            continue;
        }
        std::istringstream in(lines[i]);
        std::string keyword;
        std::string message;
        HostHBMButton button = {};
        // Each line reads "button number left top width height message". The number must lie in
        // HBM_SELECT_HOMEBTN..HBM_SELECT_BTN2 and the sizes must be positive, or the whole layout
        // is rejected.
        if (!(in >> keyword >> button.number >> button.left >> button.top >> button.width >> button.height >>
              message) ||
            keyword != "button" || button.number < HBM_SELECT_HOMEBTN || button.number > HBM_SELECT_BTN2 ||
            button.width <= 0.0f || button.height <= 0.0f) {
            OSReport("HBM: layout line %u cannot be read: %s\n", static_cast<u32>(i + 1), lines[i].c_str());
            return false;
        }
        const std::vector<std::string> fields = FindMessage(messages, message);
        std::string label;
        // Takes the region's column, else column 1 with a report, else the message id itself. For
        // example, region 3 with the line "M1;Yes;Ja" has three fields, so column 3 is absent and
        // the label is "Yes".
        if (fields.size() > static_cast<size_t>(column) && !fields[static_cast<size_t>(column)].empty()) {
            label = fields[static_cast<size_t>(column)];
        } else if (fields.size() > 1) {
            OSReport("HBM: message %s has no %s text\n", message.c_str(), REGION_COLUMNS[column - 1]);
            label = fields[1];
        } else {
            OSReport("HBM: message %s is missing\n", message.c_str());
            label = message;
        }
        button.label.assign(label.begin(), label.end());
        menu.buttons.push_back(button);
    }
    if (menu.buttons.empty()) {
        OSReport("HBM: the layout has no buttons\n");
        return false;
    }
    return true;
}

void ParseConfig(const HBMDataInfo& info) {
    // Unlike the other buffers, this one is bounded by configBufSize. Later lines override earlier
    // ones.
    for (const std::string& line : Lines(info.configBuf, info.configBuf ? info.configBufSize : 0)) {
        if (IsComment(line)) {
            continue;
        }
        std::istringstream in(line);
        std::string key;
        f32 value = 0.0f;
        if (!(in >> key >> value) || value < 0.0f) {
            OSReport("HBM: configuration line ignored: %s\n", line.c_str());
            continue;
        }
        if (key == "fade_in") {
            menu.fadeIn = value;
        } else if (key == "fade_out") {
            menu.fadeOut = value;
        } else if (key == "blackout") {
            menu.blackout = value;
        } else if (key == "cursor_size") {
            menu.cursorSize = value;
        } else {
            OSReport("HBM: unknown configuration key %s\n", key.c_str());
        }
    }
}

// Returns false only when the header is missing; out is cleared even then. Lines with fewer than
// two words are skipped without a report.
bool ParseSounds(const void* buffer, const char* magic, HostVector<SoundEntry>& out) {
    out.clear();
    const std::vector<std::string> lines = Lines(buffer, UNBOUNDED);
    if (lines.empty() || lines[0].rfind(magic, 0) != 0) {
        return false;
    }
    for (size_t i = 1; i < lines.size(); ++i) {
        if (IsComment(lines[i])) {
            continue;
        }
        std::istringstream in(lines[i]);
        std::string event;
        std::string name;
        if (in >> event >> name) {
            out.push_back(SoundEntry{HostString(event.begin(), event.end()), HostString(name.begin(), name.end())});
        }
    }
    return true;
}

// Parsed event words are never empty, so the "" fallback matches no entry.
const char* EventName(HBMSoundEvent event) {
    switch (event) {
        case HBM_SOUND_OPEN: return "open";
        case HBM_SOUND_SELECT: return "select";
        case HBM_SOUND_CLOSE: return "close";
        case HBM_SOUND_BLACKOUT: return "blackout";
    }
    return "";
}

// The first entry for the event is played. The callback gets that entry's index in the sound
// table. Nothing happens until HBMCreateSound has succeeded.
void PlaySound(HBMSoundEvent event) {
    if (!menu.soundCreated) {
        return;
    }
    for (size_t i = 0; i < menu.sounds.size(); ++i) {
        if (menu.sounds[i].event == EventName(event)) {
            menu.played.push_back(menu.sounds[i].name);
            if (menu.info.sound_callback) {
                menu.info.sound_callback(event, static_cast<int>(i));
            }
            return;
        }
    }
}

// With the adjust flag set, the width scales by info.adjust.x; for example, 0.75 gives 228.
// Heights are never scaled.
f32 HalfWidth() { return FRAME_HALF_WIDTH * (menu.adjustFlag ? menu.info.adjust.x : 1.0f); }

// A button's horizontal extent on screen: the layout stretched by the adjustment.
f32 ScreenX(f32 layoutX) { return layoutX * (menu.adjustFlag ? menu.info.adjust.x : 1.0f); }

// Converts the pointer into layout units. The first button in layout order that contains it wins;
// left and top edges count as inside, right and bottom edges do not.
int ButtonAt(const HBMVec2& pointer) {
    const f32 x = pointer.x * HalfWidth();
    const f32 y = pointer.y * FRAME_HALF_HEIGHT;
    for (const HostHBMButton& button : menu.buttons) {
        if (x >= ScreenX(button.left) && x < ScreenX(button.left + button.width) && y >= button.top &&
            y < button.top + button.height) {
            return button.number;
        }
    }
    return HBM_SELECT_NULL;
}

// Every choice passes through the closing fade. The select sound plays before the close sound.
void Choose(int button) {
    menu.selected = button;
    menu.phase = HOST_HBM_CLOSING;
    menu.animation = 0.0f;
    OSReport("HBM: button %d chosen\n", button);
    PlaySound(HBM_SOUND_SELECT);
    PlaySound(HBM_SOUND_CLOSE);
}

void ReadControllers(const HBMControllerData* controller) {
    for (int i = 0; i < REMOTES; ++i) {
        const HBMKPadData* data = controller ? &controller->wiiCon[i] : nullptr;
        // A pointer is shown only with valid pointing data, but its position is updated whenever
        // the remote is present. A null controller hides all four.
        menu.pointerShown[i] = data && data->kpad && data->kpad->dpdValid;
        if (data && data->kpad) {
            menu.pointers[i] = data->pos;
        }
    }
}

// A host choice pre-empts the remotes. Remotes are scanned from 0, and the first one that yields a
// choice ends the scan. Home wins over A on the same remote. A press of A that misses every button
// does nothing.
void TakeInput(const HBMControllerData* controller) {
    if (menu.hostChoice != HBM_SELECT_NULL) {
        const int choice = menu.hostChoice;
        menu.hostChoice = HBM_SELECT_NULL;
        Choose(choice);
        return;
    }
    if (!controller) {
        return;
    }
    for (int i = 0; i < REMOTES; ++i) {
        const HBMKPadData& data = controller->wiiCon[i];
        if (!data.kpad) {
            continue;
        }
        if (data.kpad->trig & KPAD_BUTTON_HOME) {
            Choose(HBM_SELECT_HOMEBTN);
            return;
        }
        if ((data.kpad->trig & KPAD_BUTTON_A) && data.kpad->dpdValid) {
            const int button = ButtonAt(data.pos);
            if (button != HBM_SELECT_NULL) {
                Choose(button);
                return;
            }
        }
    }
}

// ---- Drawing ----

u32 Rgba(u8 r, u8 g, u8 b, f32 alpha) {
    // Alpha is clamped to 0..1 and then truncated, not rounded; for example, 0.5 gives 127.
    const f32 clamped = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    return static_cast<u32>(r) << 24 | static_cast<u32>(g) << 16 | static_cast<u32>(b) << 8 |
           static_cast<u32>(clamped * 255.0f);
}

// A rectangle in the layout's frame (y down) as a strip in the projection's (y up).
void DrawQuad(f32 left, f32 top, f32 width, f32 height, u32 color) {
    // The corners go top-left, top-right, bottom-left, bottom-right, which makes two triangles of
    // the strip. Each vertex writes its position before its colour.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition2f32(left, -top);
    GXColor1u32(color);
    GXPosition2f32(left + width, -top);
    GXColor1u32(color);
    GXPosition2f32(left, -(top + height));
    GXColor1u32(color);
    GXPosition2f32(left + width, -(top + height));
    GXColor1u32(color);
    GXEnd();
}

f32 MenuOpacity() {
    switch (menu.phase) {
        // Ramps from 0 to 1 over fadeIn frames; for example, frame 5 of 20 gives 0.25. A zero
        // duration skips the ramp.
        case HOST_HBM_OPENING: return menu.fadeIn > 0.0f ? menu.animation / menu.fadeIn : 1.0f;
        case HOST_HBM_SHOWN: return 1.0f;
        case HOST_HBM_CLOSING: return menu.fadeOut > 0.0f ? 1.0f - menu.animation / menu.fadeOut : 0.0f;
        // The menu stays fully opaque in blackout, where HBMDraw covers it with a rising black
        // quad.
        case HOST_HBM_BLACKOUT: return 1.0f;
        default: return 0.0f;
    }
}

}  // namespace

// A null record leaves the state untouched. The adjust flag, the sounds and the pointers are not
// reset here.
void HBMCreate(const HBMDataInfo* info) {
    if (!info) {
        OSReport("HBM: HBMCreate without a set-up record\n");
        return;
    }
    menu.info = *info;
    menu.phase = HOST_HBM_CREATED;
    menu.selected = HBM_SELECT_NULL;
    menu.hostChoice = HBM_SELECT_NULL;
    menu.animation = 0.0f;
    // The defaults are restored before ParseConfig, so a configuration from an earlier HBMCreate
    // does not carry over.
    menu.fadeIn = 20.0f;
    menu.fadeOut = 20.0f;
    menu.blackout = 30.0f;
    menu.cursorSize = 24.0f;
    ++menu.createCount;
    // Only reported; creation goes on regardless.
    if (!info->mem || info->memSize < HBM_MEM_SIZE) {
        OSReport("HBM: the work memory is missing or too small\n");
    }
    menu.layoutValid = ParseLayout(*info);
    ParseConfig(*info);
    if (!ParseSounds(info->spkSeBuf, "HBMSPEAKER 1", menu.speakerSounds)) {
        OSReport("HBM: the speaker sounds cannot be read\n");
    }
}

void HBMInit() {
    if (menu.phase != HOST_HBM_CREATED) {
        OSReport("HBM: HBMInit without HBMCreate\n");
        return;
    }
    menu.phase = HOST_HBM_OPENING;
    menu.animation = 0.0f;
    // The open sound waits for the first HBMCalc, so sounds set up after HBMInit are used for it.
    menu.openSoundDue = true;
}

void HBMSetAdjustFlag(BOOL flag) { menu.adjustFlag = flag != FALSE; }

void HBMCreateSound(void* soundData, void* memBuf, u32 memSize) {
    // Needs the "HBMSOUND 1" header and a non-null, non-empty work buffer.
    menu.soundCreated = ParseSounds(soundData, "HBMSOUND 1", menu.sounds) && memBuf && memSize > 0;
    if (!menu.soundCreated) {
        OSReport("HBM: the menu's sounds cannot be set up\n");
    }
}

void HBMUpdateSound() {
    if (menu.soundCreated) {
        ++menu.soundUpdates;
    }
}

HBMSelectBtnNum HBMCalc(const HBMControllerData* controller) {
    // Before HBMInit the menu neither reads controllers nor moves on.
    if (menu.phase == HOST_HBM_NONE || menu.phase == HOST_HBM_CREATED) {
        return HBM_SELECT_NULL;
    }
    ReadControllers(controller);
    if (!menu.layoutValid && menu.phase != HOST_HBM_FINISHED) {
        // Without a layout there is nothing to choose from: the menu closes at once.
        menu.selected = HBM_SELECT_HOMEBTN;
        menu.phase = HOST_HBM_FINISHED;
    }
    if (menu.openSoundDue) {
        menu.openSoundDue = false;
        PlaySound(HBM_SOUND_OPEN);
    }
    // A non-positive frameDelta counts as one frame. For example, frameDelta 0.5 takes 40 calls to
    // finish a 20-frame fade.
    const f32 step = menu.info.frameDelta > 0.0f ? menu.info.frameDelta : 1.0f;
    switch (menu.phase) {
        case HOST_HBM_OPENING:
            menu.animation += step;
            if (menu.animation >= menu.fadeIn) {
                menu.phase = HOST_HBM_SHOWN;
                menu.animation = 0.0f;
            }
            break;
        case HOST_HBM_SHOWN: TakeInput(controller); break;
        case HOST_HBM_CLOSING:
            menu.animation += step;
            if (menu.animation >= menu.fadeOut) {
                menu.phase = HOST_HBM_FINISHED;
            }
            break;
        case HOST_HBM_BLACKOUT:
            menu.animation += step;
            if (menu.animation >= menu.blackout) {
                if (menu.selected == HBM_SELECT_NULL) {
                    // A blackout without a choice ends as if the Home button had been chosen.
                    menu.selected = HBM_SELECT_HOMEBTN;
                }
                menu.phase = HOST_HBM_FINISHED;
            }
            break;
        default: break;
    }
    // While finished, every call returns the selection again until HBMDelete.
    return menu.phase == HOST_HBM_FINISHED ? static_cast<HBMSelectBtnNum>(menu.selected) : HBM_SELECT_NULL;
}

int HBMGetSelectBtnNum() { return menu.selected; }

BOOL HBMIsReassignedControllers() { return FALSE; }

void HBMStartBlackOut() {
    // Only the visible phases can black out. menu.selected is kept, so a choice made while closing
    // is still returned.
    if (menu.phase == HOST_HBM_OPENING || menu.phase == HOST_HBM_SHOWN || menu.phase == HOST_HBM_CLOSING) {
        menu.phase = HOST_HBM_BLACKOUT;
        menu.animation = 0.0f;
        PlaySound(HBM_SOUND_BLACKOUT);
    }
}

void HBMDraw() {
    // Relies on the HostHBMPhase order: only the phases from opening to blackout are drawn.
    if (menu.phase < HOST_HBM_OPENING || menu.phase > HOST_HBM_BLACKOUT) {
        return;
    }
    const f32 opacity = MenuOpacity();
    const f32 halfWidth = HalfWidth();
    // The game underneath is dimmed, the buttons lie on it, the pointers over them.
    DrawQuad(-halfWidth, -FRAME_HALF_HEIGHT, 2.0f * halfWidth, 2.0f * FRAME_HALF_HEIGHT, Rgba(0, 0, 0, 0.6f * opacity));
    // Hover follows remote 0 only, and buttons light up only in the shown phase.
    const int hovered = HostHBMGetHovered();
    for (const HostHBMButton& button : menu.buttons) {
        const bool lit = button.number == hovered && menu.phase == HOST_HBM_SHOWN;
        const u32 color = lit ? Rgba(120, 180, 255, opacity) : Rgba(40, 90, 170, opacity);
        const f32 left = ScreenX(button.left);
        DrawQuad(left, button.top, ScreenX(button.left + button.width) - left, button.height, color);
    }
    for (int i = 0; i < REMOTES; ++i) {
        if (menu.pointerShown[i]) {
            const f32 size = menu.cursorSize;
            // The cursor quad is centred on the pointer position.
            DrawQuad(menu.pointers[i].x * halfWidth - size / 2, menu.pointers[i].y * FRAME_HALF_HEIGHT - size / 2, size,
                     size, Rgba(255, 255, 255, opacity));
        }
    }
    if (menu.phase == HOST_HBM_BLACKOUT) {
        const f32 black = menu.blackout > 0.0f ? menu.animation / menu.blackout : 1.0f;
        DrawQuad(-halfWidth, -FRAME_HALF_HEIGHT, 2.0f * halfWidth, 2.0f * FRAME_HALF_HEIGHT, Rgba(0, 0, 0, black));
    }
}

void HBMDelete() {
    // info, selected and the sounds stay; HBMCalc returns HBM_SELECT_NULL until the next create
    // and init.
    menu.phase = HOST_HBM_NONE;
    menu.buttons.clear();
    menu.layoutValid = false;
}

void HBMDeleteSound() {
    menu.soundCreated = false;
    menu.sounds.clear();
}

HostHBMPhase HostHBMGetPhase() { return menu.phase; }

// Any value other than HBM_SELECT_NULL is passed straight to Choose on the next shown-phase
// HBMCalc.
void HostHBMSelect(int button) { menu.hostChoice = button; }

const HostHBMButtons& HostHBMGetButtons() { return menu.buttons; }

int HostHBMGetHovered() { return menu.pointerShown[0] ? ButtonAt(menu.pointers[0]) : HBM_SELECT_NULL; }

const HBMDataInfo& HostHBMGetDataInfo() { return menu.info; }

bool HostHBMGetAdjustFlag() { return menu.adjustFlag; }

std::vector<std::string> HostHBMGetPlayedSounds() {
    std::vector<std::string> names;
    for (const HostString& name : menu.played) {
        names.emplace_back(name.begin(), name.end());
    }
    return names;
}

u32 HostHBMGetSoundUpdates() { return menu.soundUpdates; }

int HostHBMGetCreateCount() { return menu.createCount; }

// Resets everything, including the create count, the sound updates and the played-sound ring.
void HostResetHBM() { menu = MenuState(); }
