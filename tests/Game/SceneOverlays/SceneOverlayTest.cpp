#include <gtest/gtest.h>

#include <string>

#include "Game/Hud/Cursor.h"
#include "Library/Main/MainProgram.h"
#include "OverlayTest.h"
#include "SceneHost.h"

namespace {

// The static overlay state (overlayInfo, the overlay pointers, the enums) is reached through
// BaseSceneState, while SceneHost instances drive the machine.
typedef BaseSceneState Host;

// Stands in for the overlays not built yet: counts what the host does with
// it, and asks to be closed when told to.
class CountingOverlay : public SceneOverlay {
public:
    void LoadSettings() override {}
    // Counting here lets a test tell a dropped request, which never delivers its parameters, from
    // one that was replaced after delivering them.
    void SetParameters(const std::vector<GameState::ParamEntry>&) override { ++parameters; }
    void OnOpened() override {
        // The base is called first so the state the tests read from it (isOpen, sceneState,
        // fadingFactor) is still kept.
        SceneOverlay::OnOpened();
        ++openings;
    }
    void OnClosed(bool sceneLeft) override {
        SceneOverlay::OnClosed(sceneLeft);
        // Holds one entry per closing: false after a normal fade-out, true when a new scene's
        // StartOverlays shuts the overlay.
        closings.push_back(sceneLeft);
    }
    bool Update(float seconds) override {
        SceneOverlay::Update(seconds);
        ++updates;
        // A true result is the overlay's request to close; the host starts the fade-out on the
        // following frame.
        return askToClose;
    }
    void Render() override {}
    void Render2d() override {}

    int parameters = 0;
    int openings = 0;
    int updates = 0;
    std::vector<bool> closings;
    bool askToClose = false;
};

class SceneOverlayTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        Host::pdaOverlay = &pda;
        Host::seaMapOverlay = &seaMap;
        host.StartOverlays();
    }
    void TearDown() override {
        // pda and seaMap die with the fixture, so the static pointers are cleared to keep them
        // from naming dead objects in the next test.
        Host::pdaOverlay = nullptr;
        Host::seaMapOverlay = nullptr;
        OverlayTest::TearDown();
    }

    // One frame of the overlay machine: whether the scene ran.
    bool Frame() { return host.UpdateOverlays(FRAME); }
    // Frames while the machine stays in a state; how many ran the scene.
    int RunWhile(Host::OverlayFadingState state, int& frames) {
        // Returns how many frames ran the scene, and sets frames to how many passed before the
        // state changed.
        int running = 0;
        frames = 0;
        // The 600-frame cap turns a machine stuck in one state into a failed count instead of an
        // endless loop.
        while (host.GetOverlayFadingState() == state && frames < 600) {
            running += Frame() ? 1 : 0;
            ++frames;
        }
        return running;
    }

    // Declared before host, so they are destroyed after it.
    CountingOverlay pda;
    CountingOverlay seaMap;
    SceneHost host;
};

}  // namespace

TEST_F(SceneOverlayTest, OfTwoRequestsInOneFrameTheHigherWinsAndOnlyATakenOneGetsItsParameters) {
    // Pause then PDA: the PDA's request is dropped before its parameters.
    host.ShowOverlay(Host::OVERLAY_PAUSE, {{"isInMiniGame", "true"}});
    // Pause was queued first and outranks the PDA, so this request is refused before SetParameters
    // is called.
    host.ShowOverlay(Host::OVERLAY_PDA, {{"page", "1"}});
    EXPECT_EQ(host.GetOverlayToOpen(), Host::OVERLAY_PAUSE);
    EXPECT_EQ(pda.parameters, 0);
    // The request that was taken did deliver its parameter.
    EXPECT_TRUE(pause->isInMiniGame);
    // An equal request is dropped too.
    host.ShowOverlay(Host::OVERLAY_PAUSE, {{"isInMiniGame", "false"}});
    // A request of equal rank is refused as well, so the parameter stays true.
    EXPECT_TRUE(pause->isInMiniGame);

    // PDA then pause: the pause opens, though the PDA has its parameters.
    SceneHost other;
    // A fresh host has an empty queue: the PDA is taken first and gets its parameters, and is then
    // replaced by the higher pause.
    other.ShowOverlay(Host::OVERLAY_PDA, {{"page", "1"}});
    other.ShowOverlay(Host::OVERLAY_PAUSE, {});
    EXPECT_EQ(pda.parameters, 1);
    EXPECT_EQ(other.GetOverlayToOpen(), Host::OVERLAY_PAUSE);
    // The frame that opens a slide overlay still runs the scene.
    EXPECT_TRUE(other.UpdateOverlays(FRAME));
    EXPECT_TRUE(pause->isOpen);
    EXPECT_EQ(pause->sceneState, &other);
    EXPECT_EQ(pda.openings, 0);
    EXPECT_EQ(other.GetLastActiveOverlay(), Host::OVERLAY_PAUSE);
    // The queue empties once the overlay has opened.
    EXPECT_EQ(other.GetOverlayToOpen(), Host::OVERLAY_NONE);
}

TEST_F(SceneOverlayTest, ASlideOverlayOpensAtOnceAndHoldsTheSceneUntilFadedOut) {
    Cursor* cursor = Cursor::Instance();
    // A non-default cursor is set so the test can check that opening forces the normal arrow and a
    // normal close brings this one back.
    cursor->SetType(Cursor::TYPE_FEED, true);
    cursor->SetFrame(1);
    ASSERT_TRUE(host.IsShowOverlayAllowed());
    host.ShowOverlay(Host::OVERLAY_PDA, {});
    // The frame of the request runs the scene and opens the overlay from nothing.
    EXPECT_TRUE(Frame());
    EXPECT_EQ(pda.openings, 1);
    EXPECT_TRUE(Host::overlayInfo[Host::OVERLAY_PDA].isActive);
    // The overlay opens invisible, and its own fade then brings it in.
    EXPECT_FLOAT_EQ(pda.fadingFactor, 0.0f);
    EXPECT_EQ(cursor->GetType(), Cursor::TYPE_NORMAL);
    EXPECT_FALSE(host.IsShowOverlayAllowed());

    int frames = 0;
    // During the 18 frames of sliding in, the scene is held and never runs.
    EXPECT_EQ(RunWhile(Host::OVERLAY_FADING_STATE_OVERLAY_ACTIVATING, frames), 0);
    EXPECT_EQ(frames, 18);  // 0.3 s
    EXPECT_EQ(host.GetOverlayFadingState(), Host::OVERLAY_FADING_STATE_OVERLAY_ACTIVE);
    EXPECT_FALSE(Frame());
    pda.askToClose = true;
    EXPECT_FALSE(Frame());  // asks
    // The close request made on the frame before is acted on here, so the fade-out starts one
    // frame later.
    EXPECT_FALSE(Frame());  // the host starts the fade-out
    EXPECT_EQ(host.GetOverlayFadingState(), Host::OVERLAY_FADING_STATE_OVERLAY_DEACTIVATING);
    EXPECT_EQ(RunWhile(Host::OVERLAY_FADING_STATE_OVERLAY_DEACTIVATING, frames), 0);
    EXPECT_EQ(frames, 18);
    ASSERT_EQ(pda.closings.size(), 1u);
    EXPECT_FALSE(pda.closings[0]);
    EXPECT_FALSE(pda.isOpen);
    EXPECT_FALSE(Host::overlayInfo[Host::OVERLAY_PDA].isActive);
    // Closed normally: the cursor it found is back.
    EXPECT_EQ(cursor->GetType(), Cursor::TYPE_FEED);
    EXPECT_EQ(cursor->GetFrame(), 1);
    // Once the fade-out ends, the scene runs again on the very next frame and new requests are
    // allowed.
    EXPECT_TRUE(Frame());
    EXPECT_TRUE(host.IsShowOverlayAllowed());
}

TEST_F(SceneOverlayTest, ThroughBlackTheSceneRunsWhileItDarkensAndFromTheFirstFrameOfBrightening) {
    host.ShowOverlay(Host::OVERLAY_SEA_MAP, {});
    EXPECT_TRUE(Frame());
    // In to-black mode the first frame only starts darkening the game, and the overlay stays
    // queued rather than opened.
    EXPECT_EQ(host.GetOverlayFadingState(), Host::OVERLAY_FADING_STATE_GAME_DEACTIVATING);
    EXPECT_EQ(host.GetOverlayFadingToBlack(), Host::OVERLAY_SEA_MAP);
    EXPECT_EQ(host.GetOverlayToOpen(), Host::OVERLAY_SEA_MAP);  // still queued
    EXPECT_EQ(seaMap.openings, 0);

    int frames = 0;
    // The scene runs on all 18 darkening frames; the overlay is opened at their end without being
    // updated.
    EXPECT_EQ(RunWhile(Host::OVERLAY_FADING_STATE_GAME_DEACTIVATING, frames), 18);
    EXPECT_EQ(frames, 18);  // 0.3 s of darkening, the scene running
    EXPECT_EQ(seaMap.openings, 1);
    EXPECT_EQ(seaMap.updates, 0);  // the host drove that fade itself
    EXPECT_EQ(RunWhile(Host::OVERLAY_FADING_STATE_OVERLAY_ACTIVATING, frames), 0);
    EXPECT_EQ(frames, 18);
    EXPECT_FALSE(Frame());
    seaMap.askToClose = true;
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    // The map's fade-out holds the scene just as a slide's fade-out does, and the game then
    // brightens.
    EXPECT_EQ(RunWhile(Host::OVERLAY_FADING_STATE_OVERLAY_DEACTIVATING, frames), 0);
    EXPECT_EQ(frames, 18);  // the map's own fade-out holds the scene
    EXPECT_EQ(host.GetOverlayFadingState(), Host::OVERLAY_FADING_STATE_GAME_ACTIVATING);
    const int updates = seaMap.updates;
    // All 18 brightening frames run the scene and none updates the map; the to-black target is
    // cleared at the end.
    EXPECT_EQ(RunWhile(Host::OVERLAY_FADING_STATE_GAME_ACTIVATING, frames), 18);
    EXPECT_EQ(frames, 18);
    EXPECT_EQ(seaMap.updates, updates);
    EXPECT_EQ(host.GetOverlayFadingToBlack(), Host::OVERLAY_NONE);
    EXPECT_EQ(host.GetOverlayFadingState(), Host::OVERLAY_FADING_STATE_GAME_ACTIVE);
}

TEST_F(SceneOverlayTest, AnOverlayLeftOpenIsClosedByTheNextScenesStartWithoutItsCursor) {
    Cursor* cursor = Cursor::Instance();
    cursor->SetType(Cursor::TYPE_FEED, true);
    host.ShowOverlay(Host::OVERLAY_PDA, {});
    // Two frames: one opens the PDA, and the next is in its fade-in.
    Frame();
    Frame();
    ASSERT_TRUE(pda.isOpen);
    // The next scene starts while the overlay is still open.
    SceneHost next;
    // Starting a new host closes the left-open PDA with sceneLeft true, unbinds it, sets its
    // fading factor back to 1, and leaves the cursor at the normal arrow instead of the one the
    // overlay found.
    next.StartOverlays();
    ASSERT_EQ(pda.closings.size(), 1u);
    EXPECT_TRUE(pda.closings[0]);
    EXPECT_FALSE(pda.isOpen);
    EXPECT_EQ(pda.sceneState, nullptr);
    EXPECT_FLOAT_EQ(pda.fadingFactor, 1.0f);
    EXPECT_FALSE(Host::overlayInfo[Host::OVERLAY_PDA].isActive);
    EXPECT_EQ(cursor->GetType(), Cursor::TYPE_NORMAL);
    // Overlays that were closed are only reset.
    EXPECT_TRUE(seaMap.closings.empty());
    EXPECT_EQ(pause->state, PauseOverlay::STATE_NONE);
}

TEST_F(SceneOverlayTest, AValueThatNamesNoOverlayIsLoggedAndRequestsNothing) {
    // The result is dropped; the later calls are searched for the messages logged by the lookups
    // below.
    Reports();
    EXPECT_EQ(Host::GetSceneOverlay(static_cast<Host::Overlay>(7)), nullptr);
    EXPECT_NE(Reports().find("Overlay enum value 7 does not correspond to an object"), std::string::npos);
    EXPECT_EQ(Host::GetSceneOverlay(Host::OVERLAY_NONE), nullptr);
    // OVERLAY_NONE, which is 6, names no object either and is logged in the same way.
    EXPECT_NE(Reports().find("Overlay enum value 6 does not correspond to an object"), std::string::npos);
    host.ShowOverlay(static_cast<Host::Overlay>(7), {});
    EXPECT_EQ(host.GetOverlayToOpen(), Host::OVERLAY_NONE);
    // A request for a value with no object queues nothing, so the frame runs the scene.
    EXPECT_TRUE(Frame());
    // Each built overlay answers for its own value.
    EXPECT_EQ(Host::GetSceneOverlay(Host::OVERLAY_PAUSE), pause);
    EXPECT_EQ(Host::GetSceneOverlay(Host::OVERLAY_PDA), &pda);
}

TEST_F(SceneOverlayTest, NoRequestFromInputWhileASwitchIsPending) {
    EXPECT_TRUE(host.IsShowOverlayAllowed());
    // A pending scene switch in nextGame blocks new requests; clearing it allows them again.
    MainProgram::Instance()->nextGame = "MainMenuState";
    EXPECT_FALSE(host.IsShowOverlayAllowed());
    MainProgram::Instance()->nextGame = "";
    EXPECT_TRUE(host.IsPlayDialogAllowed());
    host.ShowOverlay(Host::OVERLAY_PAUSE, {});
    // A queued overlay request also blocks dialogs.
    EXPECT_FALSE(host.IsPlayDialogAllowed());  // a request is queued
}

TEST_F(SceneOverlayTest, TheStartUpsStaticsAreMadeOnceAndTheirOrderHoldsTheFixedModes) {
    OverlayMenu* validation = SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_VALIDATION);
    // Calling the creator a second time keeps the existing validation menu instead of making a new
    // one.
    SceneOverlay::CreateStaticOverlayMenus();
    EXPECT_EQ(SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_VALIDATION), validation);
    EXPECT_EQ(SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_END_DAY_AND_SAVE), nullptr);
    EXPECT_EQ(SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_STATISTICS), nullptr);
    const Host::OverlayFadingMode modes[Host::OVERLAY_COUNT] = {
        Host::OVERLAY_FADING_SLIDE, Host::OVERLAY_FADING_TO_BLACK, Host::OVERLAY_FADING_SLIDE,
        Host::OVERLAY_FADING_SLIDE, Host::OVERLAY_FADING_SLIDE};
    // The expected modes follow the enum order of the overlays.
    for (int overlay = 0; overlay < Host::OVERLAY_COUNT; ++overlay) {
        EXPECT_EQ(Host::overlayInfo[overlay].fadingMode, modes[overlay]) << overlay;
    }
    // Made as every overlay is: shown, 0.3 s per fade.
    EXPECT_FLOAT_EQ(pause->fadingTime, 0.3f);
    EXPECT_EQ(pause->fadingState, Fadeable::FADED_IN);
    Cast* cast = CastManager::Instance()->GetCast(PauseOverlay::CAST_NAME);
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->GetMemberCount(), 8);
    // The destroyer clears the static pointer and empties the pause cast, but the cast object
    // stays valid.
    Host::DestroyStaticOverlays();
    EXPECT_EQ(Host::pauseOverlay, nullptr);
    EXPECT_EQ(cast->GetMemberCount(), 0);
}
