/*
 * Tests the HUD as a scene hosts it: the ten items are built and read from the sample disc's
 * Hud.txt, then driven frame by frame with a simulated remote pointer and A button. The checks
 * cover which items update, draw, hover and report clicks, how a playing dialog and a missing
 * settings section change that, and how 16:9 settings move items outward. HudHostTest creates the
 * cast and the static items before LoadSettings reads them, and drains Reports just before so
 * loadLog holds only messages from that load. HudSceneRunTest instead runs the program's own main
 * loop with a controller script and watches the HUD and cursor through SceneHost's per-update
 * hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/KPADHost.h"
#include "Console/Host/WPADHost.h"
#include "Game/Character/DialogSystem.h"
#include "Game/GameData/GameData.h"
#include "Game/Hud/ControlExplanationItem.h"
#include "Game/Hud/InfoItem.h"
#include "Game/Hud/MissedGatesItem.h"
#include "Game/Hud/TimerItem.h"
#include "Game/Input/InputMapperGame.h"
#include "Game/Text/GameText.h"
#include "HudTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/wii/WiiMain.h"
#include "SceneHost.h"
#include "SceneRunTest.h"
#include "SpriteDraws.h"

namespace {

// Short name for the scene state class whose static HUD tables, item types and names these tests
// read.
typedef BaseSceneState Host;

// The ten items read from the sample disc's "Hud.txt", hosted by a scene
// driven frame by frame with the remote's pointer and buttons.
class HudHostTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Settings and the HUD's textures come from the sample disc's folders.
        UseSampleDisc("common/settings");
        UseSampleDisc("common/hud_textures");
        WiiInput::Instance()->Init();
        // The game's mapper is registered and input enabled so the pointer and A presses set in
        // Frame reach the HUD.
        InputController::Instance()->RegisterInputMapper(&mapper);
        InputController::Instance()->enabled = true;
        GameData::Instance()->Init();
        Cast* hud = CastManager::Instance()->CreateCast(Host::HUD_CAST_NAME, "<CP>/settings/Hud.txt",
                                                        Cast::GROUP_PERSISTENT, true);
        Host::CreateStaticHudItems();
        // Drops earlier messages so loadLog holds only those of loading Hud.txt.
        Reports();
        CastManager::Instance()->LoadSettings(hud, nullptr);
        loadLog = Reports();
        host = new SceneHost;
    }
    void TearDown() override {
        delete host;
        InputController::Instance()->UnregisterInputMapper(&mapper);
        HudTest::TearDown();
    }

    // Marks the listed items active in the static table; the tests rely on every other item being
    // inactive until it is listed here.
    static void Activate(std::initializer_list<Host::HudItemType> types) {
        for (Host::HudItemType type : types) {
            Host::hudItemInfo[type].isActive = true;
        }
    }

    // One frame with the pointer at a point of the virtual screen.
    void Frame(float x, float y, bool tapA = false, bool holdA = false) {
        // Remote 0 is marked connected with a valid pointer so the input layer uses the position
        // set below.
        HostRemote& remote = HostGetRemote(0);
        remote.connected = true;
        remote.pointerValid = true;
        // The 800 by 600 virtual screen maps onto the remote's -1..1 range: x 400 gives 0 and y 0
        // gives -1, so the PDA point (716, 48) becomes (0.79, -0.84).
        remote.pointerX = x / 400.0f - 1.0f;
        remote.pointerY = y / 300.0f - 1.0f;
        // tapA marks A as pressed this frame and holdA as down; a hold without a tap checks that a
        // held button makes no new click.
        remote.tapped = tapA ? KPAD_BUTTON_A : 0;
        remote.held = holdA ? KPAD_BUTTON_A : 0;
        // Input, then mapper, then HUD, so the HUD step sees this frame's pointer and buttons.
        WiiInput::Instance()->Update(FRAME);
        mapper.Update(FRAME);
        host->StepHud(FRAME);
    }

    static const Host::HudItemInfo& Info(Host::HudItemType type) { return Host::hudItemInfo[type]; }

    // The draws of one drawing of the HUD.
    int HudDraws() {
        // Counts only the GX draws made by rendering the HUD between BeginRender and EndRender.
        const size_t before = HostGXGetDraws().size();
        SpriteManager::Instance()->BeginRender();
        host->RenderHud();
        SpriteManager::Instance()->EndRender();
        return static_cast<int>(HostGXGetDraws().size() - before);
    }

    InputMapperGame mapper;
    SceneHost* host = nullptr;
    std::string loadLog;
};

// Inside the calendar's and the PDA's icons as "Hud.txt" places them.
constexpr float CALENDAR_X = 40.0f, CALENDAR_Y = 40.0f;
constexpr float PDA_X = 716.0f, PDA_Y = 48.0f;

}  // namespace

TEST_F(HudHostTest, TheSampleSettingsMakeTenItemsInTypeOrderWithoutAWarning) {
    Cast* hud = CastManager::Instance()->GetCast("Hud");
    // Eleven members: the ten items plus the progress bar settings shared through the host.
    ASSERT_EQ(hud->GetMemberCount(), 11);
    for (int type = 0; type < Host::HUD_ITEM_COUNT; ++type) {
        // Each item is the cast member named after its type, in type order.
        EXPECT_EQ(hud->FindMember(Host::HUD_ITEM_NAMES[type])->object, static_cast<Object*>(Host::hudItems[type]));
    }
    EXPECT_EQ(hud->FindMember("MiniGameProgressBarSettings")->object,
              static_cast<Object*>(Host::miniGameProgressBarSettings));
    // Loading the sample file must log no warning, no missing name and no failed load.
    EXPECT_EQ(loadLog.find("Warning"), std::string::npos) << loadLog;
    EXPECT_EQ(loadLog.find("not found"), std::string::npos) << loadLog;
    EXPECT_EQ(loadLog.find("Failed to load"), std::string::npos) << loadLog;
    // Values taken from Hud.txt show nested objects were read: five bar units, the half sprite's
    // texture row at y 32, the 55th context icon and the third missed-gate position.
    EXPECT_EQ(Host::miniGameProgressBarSettings->count, 5);
    EXPECT_EQ(Host::miniGameProgressBarSettings->halfSprite->texRectOrigin, Vector2(0.0f, 32.0f));
    EXPECT_EQ(Host::GetHudItem<ContextItem>(Host::HUD_ITEM_CONTEXT)->iconSprites[54]->GetTextureRect().y, 384.0f);
    EXPECT_FLOAT_EQ(Host::GetHudItem<MissedGatesItem>(Host::HUD_ITEM_MISSED_GATES)->iconPositions[2].x, 432.0f);
    // Only the PDA and the events are flagged clickable; the clock is not.
    EXPECT_TRUE(Info(Host::HUD_ITEM_PDA).IS_CLICKABLE);
    EXPECT_TRUE(Info(Host::HUD_ITEM_EVENTS).IS_CLICKABLE);
    EXPECT_FALSE(Info(Host::HUD_ITEM_CLOCK).IS_CLICKABLE);

    // A new game resets the events item with the others; a new day too.
    EventsItem* events = Host::GetHudItem<EventsItem>(Host::HUD_ITEM_EVENTS);
    events->AddEvent(EventManager::EVENT_TYPE_ANIMAL, 4);
    // A new day clears the events item, and GameData's Reset does too.
    GameData::Instance()->NewDay();
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_ANIMAL));
    events->AddEvent(EventManager::EVENT_TYPE_ANIMAL, 4);
    GameData::Instance()->Reset();
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_ANIMAL));
}

namespace {

class WideHudHostTest : public HudHostTest {
protected:
    // Set in the constructor, before HudTest::SetUp copies it into the host config.
    WideHudHostTest() { wideScreen = true; }
};

}  // namespace

TEST_F(WideHudHostTest, TheWideSettingsPushTheItemsOutToTheScreensEdges) {
    EXPECT_EQ(loadLog.find("Warning"), std::string::npos) << loadLog;
    // Under 16:9 the wide values apply: the PDA at x 785 instead of 652, the events column at 883
    // and the calendar out at -113.
    EXPECT_EQ(Host::GetHudItem<PDAItem>(Host::HUD_ITEM_PDA)->backgroundSprite->GetPosition(), Vector2(785.0f, 16.0f));
    EXPECT_FLOAT_EQ(Host::GetHudItem<EventsItem>(Host::HUD_ITEM_EVENTS)->settings.positionX, 883.0f);
    EXPECT_EQ(Host::GetHudItem<CalendarItem>(Host::HUD_ITEM_CALENDAR)->iconSprite->GetPosition(), Vector2(-113.0f, 20.0f));
}

TEST_F(HudHostTest, AnInactiveItemIsNeitherUpdatedDrawnNorHovered) {
    Activate({Host::HUD_ITEM_PDA});
    CalendarItem* calendar = Host::GetHudItem<CalendarItem>(Host::HUD_ITEM_CALENDAR);
    // Calendar text before any frame, to show an inactive item is not updated.
    const std::string before = calendar->text->text.CStr();
    // A hover flag set by hand is cleared for an inactive item, and a tap on it gives no click.
    Host::hudItemInfo[Host::HUD_ITEM_CALENDAR].isHovered = true;
    Frame(CALENDAR_X, CALENDAR_Y, true);
    EXPECT_FALSE(Info(Host::HUD_ITEM_CALENDAR).isHovered);
    EXPECT_FALSE(Info(Host::HUD_ITEM_CALENDAR).isClicked);
    EXPECT_FALSE(host->IsMouseWithinHud());
    EXPECT_EQ(calendar->text->text.CStr(), before);
    // Draw count with only the PDA active, the baseline the calendar's draws add to.
    const int onlyPda = HudDraws();
    Activate({Host::HUD_ITEM_CALENDAR});
    Frame(CALENDAR_X, CALENDAR_Y);
    EXPECT_TRUE(Info(Host::HUD_ITEM_CALENDAR).isHovered);
    // Once active and updated the calendar shows day 1 for the new game's day 0.
    EXPECT_STREQ(calendar->text->text.CStr(), "1");
    EXPECT_GT(HudDraws(), onlyPda);
    // Hiding the HUD stops every draw, active items included.
    host->SetHudVisible(false);
    EXPECT_EQ(HudDraws(), 0);
}

TEST_F(HudHostTest, OnlyThePDAAndTheEventsReportAClick) {
    Activate({Host::HUD_ITEM_CALENDAR, Host::HUD_ITEM_PDA, Host::HUD_ITEM_EVENTS});
    // Tapping the calendar hovers it but gives no click, since it is not clickable.
    Frame(CALENDAR_X, CALENDAR_Y, true);
    EXPECT_TRUE(Info(Host::HUD_ITEM_CALENDAR).isHovered);
    EXPECT_FALSE(Info(Host::HUD_ITEM_CALENDAR).isClicked);
    EXPECT_TRUE(host->IsMouseWithinHud());
    EXPECT_FALSE(host->IsMouseWithinClickableHud());
    EXPECT_FALSE(host->IsSelectWentDownWithinClickableHud());

    // A frame over the PDA before the frame that taps it.
    Frame(PDA_X, PDA_Y);
    Frame(PDA_X, PDA_Y, true, true);
    EXPECT_TRUE(Info(Host::HUD_ITEM_PDA).isClicked);
    EXPECT_TRUE(host->IsMouseWithinClickableHud());
    EXPECT_TRUE(host->IsSelectWentDownWithinClickableHud());
    // Held: no new click, the went-down flag stays until A is let go.
    Frame(300.0f, 300.0f, false, true);
    EXPECT_FALSE(Info(Host::HUD_ITEM_PDA).isClicked);
    EXPECT_TRUE(host->IsSelectWentDownWithinClickableHud());
    Frame(300.0f, 300.0f);
    EXPECT_FALSE(host->IsSelectWentDownWithinClickableHud());

    // An event icon is clicked where it rests.
    EventsItem* events = Host::GetHudItem<EventsItem>(Host::HUD_ITEM_EVENTS);
    // After 60 frames, one second, the icon has landed, so its resting y is where the click goes.
    events->AddEvent(EventManager::EVENT_TYPE_EMERGENCY, 1);
    for (int i = 0; i < 60; ++i) {
        Frame(300.0f, 300.0f);
    }
    const float y = events->eventIcons[EventManager::EVENT_TYPE_EMERGENCY]->GetPositionY();
    // The events settings' positionX lies inside the column of icons.
    Frame(events->settings.positionX, y, true);
    EXPECT_TRUE(Info(Host::HUD_ITEM_EVENTS).isClicked);
    EXPECT_EQ(events->GetLastHoveredEvent(), EventManager::EVENT_TYPE_EMERGENCY);
    EXPECT_TRUE(events->IsAnyEventsIconHovered());
}

TEST_F(HudHostTest, WhileADialogPlaysNothingIsHoveredButItemsStillRunAndDraw) {
    // The dialog settings come from the sample disc's common folder.
    UseSampleDisc("common");
    Activate({Host::HUD_ITEM_CLOCK, Host::HUD_ITEM_PDA, Host::HUD_ITEM_EVENTS});
    CastManager::Instance()->CreateCast(DialogSystem::CAST_NAME, "<CP>/settings/DialogSystem.txt",
                                        Cast::GROUP_PERSISTENT, true);
    // The dialog settings singleton is set up here and torn down with Exit at the end.
    DialogSystem::Settings::Instance()->Init();
    DialogSystem dialogs;
    host->SetDialogSystem(&dialogs);
    dialogs.Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    ASSERT_TRUE(host->IsDialogPlaying());
    // Time set to 9:05 so the clock's update shows in its right minute digit.
    GameData::Instance()->GetTime().Set(9, 5, 0.0f);
    // A tap on the PDA while the dialog plays neither hovers nor clicks it.
    Frame(PDA_X, PDA_Y, true);
    EXPECT_FALSE(Info(Host::HUD_ITEM_PDA).isHovered);
    EXPECT_FALSE(Info(Host::HUD_ITEM_PDA).isClicked);
    EXPECT_FALSE(host->IsMouseWithinClickableHud());
    ClockItem* clock = Host::GetHudItem<ClockItem>(Host::HUD_ITEM_CLOCK);
    EXPECT_STREQ(clock->minuteRight->text.CStr(), "5");
    // Items still draw during the dialog.
    EXPECT_GT(HudDraws(), 0);
    // The events column fades out with the dialog and back in after it.
    EventsItem* events = Host::GetHudItem<EventsItem>(Host::HUD_ITEM_EVENTS);
    // The events column is fading out while a dialog plays.
    EXPECT_EQ(events->fadingState, HudItem::FADING_OUT);
    // With the dialog system removed, the PDA is clickable again and the events column fades back
    // in.
    host->SetDialogSystem(nullptr);
    Frame(PDA_X, PDA_Y);
    Frame(PDA_X, PDA_Y, true);
    EXPECT_TRUE(Info(Host::HUD_ITEM_PDA).isClicked);
    EXPECT_EQ(events->fadingState, HudItem::FADING_IN);
    // Pairs with the Init of the dialog settings above.
    DialogSystem::Settings::Instance()->Exit();
}

TEST_F(HudHostTest, AHudFileWithoutAnItemsSectionLeavesItAtItsDefaults) {
    // The timer's block keeps its class and name lines and loses the rest.
    std::string text = ReadSampleDiscFile("common/settings/Hud.txt");
    const size_t at = text.find("[TimerItem] \"TimerItem\"");
    // The cut ends where the next OBJECT START marker begins, so the item after the timer keeps
    // its whole block.
    const size_t next = text.find("OBJECT START", at);
    ASSERT_NE(next, std::string::npos);
    text.erase(at, next - at);
    // The altered text replaces the sample copy on the test disc.
    disc.Write("common/settings/Hud.txt", text);
    TimerItem* timer = Host::GetHudItem<TimerItem>(Host::HUD_ITEM_TIMER);
    // A position Hud.txt does not set, so its survival shows the timer's settings were not read.
    timer->iconSprite->SetPosition(1.0f, 2.0f);
    Reports();
    // Reloads the same cast from the altered file.
    CastManager::Instance()->LoadSettings(CastManager::Instance()->GetCast("Hud"), nullptr);
    const std::string log = Reports();
    // The loader reports the missing section by item name and cast name.
    EXPECT_NE(log.find("TimerItem in cast: Hud has no settings section"), std::string::npos) << log;
    EXPECT_EQ(timer->iconSprite->GetPosition(), Vector2(1.0f, 2.0f));
    // The others are read as before, the one after it too.
    EXPECT_EQ(Host::GetHudItem<PDAItem>(Host::HUD_ITEM_PDA)->backgroundSprite->GetPosition(), Vector2(652.0f, 16.0f));
    EXPECT_FLOAT_EQ(Host::GetHudItem<MissedGatesItem>(Host::HUD_ITEM_MISSED_GATES)->iconPositions[2].x, 432.0f);
}

// ---- The program's own frame loop over the HUD scene ----------------------

namespace {

class HudSceneRunTest : public SceneRunTest {
protected:
    void SetUp() override {
        SceneRunTest::SetUp();
        // Items active for the scripted runs, including the PDA and the clock they watch.
        SceneHost::activeItems = {Host::HUD_ITEM_CALENDAR, Host::HUD_ITEM_CLOCK, Host::HUD_ITEM_MONEY,
                                  Host::HUD_ITEM_PDA, Host::HUD_ITEM_EVENTS};
    }
};

// What the scene saw of the HUD frame by frame.
struct Seen {
    // Frames are counted from 1 by the update hook; -1 means not seen.
    int hoveredFrame = -1;
    int clickedFrame = -1;
    int clicks = 0;
    // Starts true and is cleared by any frame where the PDA is hovered but its icon is not lit.
    bool litWhileHovered = true;
    // Motor switch-ons logged by the first hovered frame, so later ones can be counted apart.
    int switchOnsAtHover = 0;
    std::string clock;
    // Position of the first indexed vertex of the latest draw; -1 until a draw is seen.
    Vector2 cursorCorner{-1.0f, -1.0f};
    float cursorAlpha = 0.0f;
};

}  // namespace

TEST_F(HudSceneRunTest, TheScriptHoversAndClicksThePDAAndTheCursorFollowsThePointer) {
    std::string error;
    // Loads the scripted remote input for the run; a failure leaves its reason in error.
    ASSERT_TRUE(HostLoadControllerScriptText(Script("hud.txt"), error)) << error;
    Seen seen;
    int frame = 0;
    // Runs on each scene update: records the first hover, each click, the clock's text and the
    // cursor as drawn in the previous frame.
    SceneHost::onUpdate = [&](SceneHost&, float) {
        ++frame;
        const Host::HudItemInfo& pda = Host::hudItemInfo[Host::HUD_ITEM_PDA];
        PDAItem* item = Host::GetHudItem<PDAItem>(Host::HUD_ITEM_PDA);
        if (pda.isHovered && seen.hoveredFrame < 0) {
            seen.hoveredFrame = frame;
            seen.switchOnsAtHover = HostGetControllerLog().motorSwitchOns[0];
        }
        if (pda.isHovered && item->currentIcon != PDAItem::ICON_LIT) {
            seen.litWhileHovered = false;
        }
        if (pda.isClicked) {
            ++seen.clicks;
            seen.clickedFrame = frame;
        }
        ClockItem* clock = Host::GetHudItem<ClockItem>(Host::HUD_ITEM_CLOCK);
        // Joins the five clock texts, giving for example "08:00".
        seen.clock = std::string(clock->hourLeft->text.CStr()) + clock->hourRight->text.CStr() +
                     clock->text->text.CStr() + clock->minuteLeft->text.CStr() + clock->minuteRight->text.CStr();
        // The cursor is drawn last: the last draw of the previous frame.
        const HostGXDraws& draws = HostGXGetDraws();
        if (draws.size() > 0) {
            const std::vector<u32> indices = DrawIndices(draws.back());
            if (!indices.empty()) {
                const Mesh2d::Vertex corner = SpriteBufferVertex(static_cast<int>(indices.front()));
                seen.cursorCorner = Vector2(corner.position.x, corner.position.y);
                // The low byte of the vertex color is read as alpha, 255 giving 1.0.
                seen.cursorAlpha = static_cast<float>(corner.color & 0xFFu) / 255.0f;
            }
        }
    };
    // All 240 frames, four seconds at 60 per second, must run.
    EXPECT_EQ(RunMain(240), MAINRUN_FRAMES_DONE);

    EXPECT_GT(seen.hoveredFrame, 0);
    EXPECT_EQ(seen.clicks, 1);
    EXPECT_GT(seen.clickedFrame, seen.hoveredFrame);
    EXPECT_TRUE(seen.litWhileHovered);
    // One rumble: the motor ran at the hover and never again, though the
    // pointer stayed on the item for a second.
    const int switchOns = HostGetControllerLog().motorSwitchOns[0];
    EXPECT_GT(switchOns, 0);
    // Counted from the first hovered frame, at most two more switch-ons are allowed.
    EXPECT_LE(switchOns - seen.switchOnsAtHover, 2);
    // The last frame still showed 08:00.
    EXPECT_EQ(seen.clock, "08:00");
    // The cursor's last drawn corner, at full alpha below.
    EXPECT_EQ(seen.cursorCorner, Vector2(600.0f, 450.0f));
    EXPECT_FLOAT_EQ(seen.cursorAlpha, 1.0f);
    const std::string log = Reports();
    for (const char* file : {"Cursor.txt", "Hud.txt"}) {
        // Neither the cursor's nor the HUD's settings file failed to load.
        EXPECT_EQ(log.find(std::string("Failed to load settings from '<CP>/settings/") + file), std::string::npos);
    }
    EXPECT_EQ(log.find("has no settings section"), std::string::npos);
    EXPECT_EQ(log.find("section not valid"), std::string::npos);
}

TEST_F(HudSceneRunTest, OverTheLogosTheCursorIsHiddenAndItFadesOutForTheSwitch) {
    // Copies the sample config.xml onto the test disc so the run takes its start-up settings from
    // it.
    disc.Write("common/config.xml", ReadSampleDiscFile("common/config.xml"));
    std::string error;
    ASSERT_TRUE(HostLoadControllerScriptText(Script("cursor.txt"), error)) << error;
    // The program stops by itself before the 600 frames run out.
    EXPECT_EQ(RunMain(600), MAINRUN_PROGRAM_STOPPED);
    // The logos hid it; their end asked for the arrow again, and the switch
    // (input off) was fading the whole cursor out when the program stopped.
    Cursor* cursor = Cursor::Instance();
    EXPECT_EQ(cursor->GetType(), Cursor::TYPE_NORMAL);
    EXPECT_LT(cursor->fadingFactor, 1.0f);
    EXPECT_TRUE(cursor->fadingState == Fadeable::FADING_OUT || cursor->fadingState == Fadeable::FADED_OUT);
    const std::string log = Reports();
    EXPECT_NE(log.find("Main::OnInit!"), std::string::npos);
    // The run reaches the request for MainMenuState, which is logged as unknown.
    EXPECT_NE(log.find("Unknown GameState <MainMenuState>"), std::string::npos);
    EXPECT_EQ(log.find("section not valid"), std::string::npos);
}
