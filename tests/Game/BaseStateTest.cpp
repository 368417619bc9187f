/*
 * Exercises BaseState through CountingState, which only adds a name and a 2D render hook. The
 * tests cover frame rate counting, what Init and Exit create and remove, the deferred deletion
 * queue fed by messages, element lookup, cloning, the invalid sound and the clock speed read from
 * the state's settings file. DoomedElement is registered with the element factory under its class
 * name. Its static state pointer lets an element ask the running state to delete it from inside
 * its own Update; TearDown clears both statics so no test sees another's.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/BaseState.h"
#include "Game/GameData/GameData.h"
#include "Game/GameData/GameStateParameter.h"
#include "Game/Hud/Cursor.h"
#include "Game/SceneOverlays/OverlayMenu.h"
#include "Game/SceneOverlays/SceneOverlay.h"
#include "GameTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/Factory.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Main/MainProgram.h"
#include "Library/Message/MessageServer.h"
#include "Library/Sound/AudioRegistry.h"

// Asks the running state to delete it from inside its own update. Outside the
// anonymous namespace: a clone finds the class by its type's name.
class DoomedElement : public GameElement {
public:
    // Counts each call, then, while a state is set, posts "delete game element" with itself as
    // payload; the state queues the request, so the element is not deleted while still running.
    void Update(float) override {
        ++updates;
        if (state) {
            state->OnMessage(MessageServer::Instance()->GetMessageId("delete game element"), this);
        }
    }
    void Render() override {}

    static inline BaseState* state = nullptr;
    static inline int updates = 0;
};

namespace {

class CountingState : public BaseState {
public:
    bool Render2d() override { return true; }
    // Init derives cast names and settings paths from this name: casts CountingState and
    // CountingStateSFX, read from CountingState.txt and CountingStateSfx.txt.
    const char* GetClassName() override { return "CountingState"; }
};

const FactoryRegister<GameElementBase, DoomedElement> registerDoomed("DoomedElement");

class BaseStateTest : public GameTest {
protected:
    void TearDown() override {
        DoomedElement::state = nullptr;
        DoomedElement::updates = 0;
        GameTest::TearDown();
    }

    CountingState state;
};

}  // namespace

// Each call adds its delta to the frame time. The rate is set only once that sum passes a whole
// second, not when it reaches one. 1.5 s gives rate 1 with 0.5 s left over. 0.5 + 0.5 = 1.0 s
// leaves the rate at 0; another 0.25 s makes 1.25 s, so the three frames counted become the rate
// and 0.25 s carries over.
TEST_F(BaseStateTest, TheFrameRateCountsWholeSeconds) {
    state.CalculateFrameRate(1.5f);
    EXPECT_EQ(state.GetFrameRate(), 1);
    EXPECT_FLOAT_EQ(state.GetFrameTime(), 0.5f);

    CountingState exact;
    exact.CalculateFrameRate(0.5f);
    exact.CalculateFrameRate(0.5f);
    EXPECT_EQ(exact.GetFrameRate(), 0);
    EXPECT_FLOAT_EQ(exact.GetFrameTime(), 1.0f);
    exact.CalculateFrameRate(0.25f);
    EXPECT_EQ(exact.GetFrameRate(), 3);
    EXPECT_FLOAT_EQ(exact.GetFrameTime(), 0.25f);
}

TEST_F(BaseStateTest, ExitLeavesThePersistentCastsAndTheSharedSounds) {
    // The shared sound list, and one of the state's own.
    UseSampleDisc("common/Sfx");
    // Copying the movement list under the state's name gives CountingState a sound file of its own
    // beside the shared one.
    disc.Write("common/Sfx/CountingState.txt", ReadSampleDiscFile("common/Sfx/Movement.txt"));
    CastManager* casts = CastManager::Instance();
    // These persistent casts and the persistent Shared registry must survive Exit.
    casts->CreateCast("global", "<CP>\\settings\\global.txt", Cast::GROUP_PERSISTENT, false);
    casts->CreateCast("misc", "<CP>\\settings\\misc.txt", Cast::GROUP_PERSISTENT, false);
    AudioRegistry::Instance()->Create("Shared", "<CP>/settings/SharedSfx.txt", Cast::GROUP_PERSISTENT);
    // Before the game's deferred start-up the cursor is left alone; after it,
    // every state starts with the arrow shown at once.
    MainProgram::Instance()->delayedInit = true;
    Cursor::Instance()->SetType(Cursor::TYPE_NONE, true);
    ASSERT_TRUE(state.Init());
    EXPECT_EQ(Cursor::Instance()->GetType(), Cursor::TYPE_NONE);
    MainProgram::Instance()->delayedInit = false;
    state.Exit();
    // A new state starts with the shared menus closed and reset.
    SceneOverlay::CreateStaticOverlayMenus();
    OverlayMenu* validation = SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_VALIDATION);
    validation->Open();
    validation->SetOpacity(0.5f);
    ASSERT_TRUE(state.Init());
    // Init closed the validation menu, restored opacity 1 and showed the normal cursor.
    EXPECT_FALSE(validation->isOpen);
    EXPECT_FLOAT_EQ(validation->opacity, 1.0f);
    EXPECT_EQ(Cursor::Instance()->GetCurrentType(), Cursor::TYPE_NORMAL);
    EXPECT_TRUE(state.IsInitialized());
    ASSERT_NE(casts->GetCast("CountingState"), nullptr);
    EXPECT_STREQ(casts->GetCast("CountingState")->GetPath().CStr(), "<CP>\\settings\\CountingState.txt");
    ASSERT_NE(casts->GetCast("CountingStateSFX"), nullptr);
    EXPECT_STREQ(casts->GetCast("CountingStateSFX")->GetPath().CStr(), "<CP>\\settings\\CountingStateSfx.txt");
    // The Shared registry plus the one Init created for the state.
    EXPECT_EQ(AudioRegistry::Instance()->GetRegistryCount(), 2);
    EXPECT_NE(Reports().find("CreateCast CountingState path=<CP>\\settings\\CountingState.txt\n"), std::string::npos);

    ASSERT_TRUE(state.Exit());
    // Exit removes every GROUP_GAMESTATE cast. "SharedSFX" is the cast behind the Shared registry,
    // named as CountingStateSFX is.
    for (int i = 0; i < casts->GetCastCount(); ++i) {
        EXPECT_NE(casts->GetCast(i)->GetGroup(), Cast::GROUP_GAMESTATE) << casts->GetCast(i)->GetName().CStr();
    }
    EXPECT_NE(casts->GetCast("global"), nullptr);
    EXPECT_NE(casts->GetCast("misc"), nullptr);
    EXPECT_NE(casts->GetCast("SharedSFX"), nullptr);
    // Only the state's registry went with Exit, and the initialized flag stays set afterwards.
    EXPECT_EQ(AudioRegistry::Instance()->GetRegistryCount(), 1);
    EXPECT_TRUE(state.IsInitialized());
}

// The first Update runs the element, which queues itself and stays a member. The second Update
// deletes it before elements run again, so the update count stays 1 and the queue ends empty.
TEST_F(BaseStateTest, AnElementThatAsksForItsOwnDeletionGoesAtTheNextUpdate) {
    MainProgram::Instance();
    MessageServer::Instance()->Init();
    ASSERT_TRUE(state.Init());
    CastManager* casts = CastManager::Instance();
    Cast* cast = casts->GetCast("CountingState");
    DoomedElement::state = &state;
    ASSERT_NE(casts->CreateGameElement(cast, "DoomedElement", "Doomed"), nullptr);
    state.Update(0.1f);
    EXPECT_EQ(DoomedElement::updates, 1);
    ASSERT_NE(cast->FindMember("Doomed"), nullptr);
    EXPECT_EQ(state.GetObjectsToDelete().size(), 1u);
    state.Update(0.1f);
    EXPECT_EQ(cast->FindMember("Doomed"), nullptr);
    EXPECT_EQ(DoomedElement::updates, 1);
    EXPECT_TRUE(state.GetObjectsToDelete().empty());
    state.Exit();
}

// Repeated deletion requests for one element, by message or system message, leave one queue entry.
// An object no cast or element list holds is only warned about, and Update drains the queue even
// with zero elapsed time.
TEST_F(BaseStateTest, TheDeletionQueueTakesHeldObjectsOnce) {
    MessageServer::Instance()->Init();
    ASSERT_TRUE(state.Init());
    CastManager* casts = CastManager::Instance();
    GameElementBase* element = casts->CreateGameElement(casts->GetCast("CountingState"), "DoomedElement", "Twice");
    const int deleteId = MessageServer::Instance()->GetMessageId("delete game element");
    state.OnMessage(deleteId, element);
    state.OnMessage(deleteId, element);
    state.SystemMessage("delete object", element, nullptr);
    EXPECT_EQ(state.GetObjectsToDelete().size(), 1u);
    // Held by no cast and no element list: ignored.
    DoomedElement stray;
    state.SystemMessage("delete object", &stray, nullptr);
    EXPECT_EQ(state.GetObjectsToDelete().size(), 1u);
    EXPECT_NE(Reports().find("no cast or element list holds the object to delete"), std::string::npos);
    state.Update(0.0f);
    EXPECT_EQ(casts->GetCast("CountingState")->FindMember("Twice"), nullptr);
    state.Exit();
}

TEST_F(BaseStateTest, FindGameElementAnswersOneOrZero) {
    MessageServer::Instance()->Init();
    ASSERT_TRUE(state.Init());
    CastManager* casts = CastManager::Instance();
    GameElementBase* element = casts->CreateGameElement(casts->GetCast("CountingState"), "DoomedElement", "Found");
    const int findId = MessageServer::Instance()->GetMessageId("find game element");
    // Writable arrays, as the payload is passed as a non-const pointer.
    char name[] = "Found";
    char other[] = "Lost";
    // The find message answers 1 or 0 rather than a pointer, and an id the state does not handle
    // also answers 0; FindGameElement returns the element itself.
    EXPECT_EQ(state.OnMessage(findId, name), 1);
    EXPECT_EQ(state.OnMessage(findId, other), 0);
    EXPECT_EQ(state.FindGameElement("Found"), element);
    EXPECT_EQ(state.FindGameElement("Lost"), nullptr);
    EXPECT_EQ(state.OnMessage(findId + 100, name), 0);
    state.Exit();
}

TEST_F(BaseStateTest, CloningCopiesTheSettingsThroughMemory) {
    ASSERT_TRUE(state.Init());
    CastManager* casts = CastManager::Instance();
    Cast* cast = casts->GetCast("CountingState");
    GameElementBase* source = casts->CreateGameElement(cast, "DoomedElement", "Rock");
    source->statusFlags = 7;
    // Each clone of Rock takes a numeric suffix counting up from 0, and the type name used to
    // build it is logged.
    state.CloneObject(source, "Rock");
    ASSERT_NE(cast->FindMember("Rock0"), nullptr);
    state.CloneObject(source, "Rock");
    EXPECT_NE(cast->FindMember("Rock1"), nullptr);
    EXPECT_NE(Reports().find("type name: "), std::string::npos);
    state.Exit();
}

// CreateSfx gives null for the invalid effect, and releasing a null voice leaves the pointer null.
TEST_F(BaseStateTest, TheInvalidEffectPlaysNothing) {
    state.PlaySfx(ESoundEffectInvalid);
    EXPECT_EQ(state.CreateSfx(ESoundEffectInvalid), nullptr);
    Voice* none = nullptr;
    state.ReleaseSfx(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(BaseStateTest, TheStateFileSetsTheClockSpeedAndAFileWithoutItKeepsIt) {
    GameData* data = GameData::Instance();
    data->Init();
    // The file declares a GameStateParameter with GameTimeFactor 60; Init makes it a cast member
    // pointing at the singleton.
    disc.Write("common/settings/CountingState.txt",
               "OBJECT START\n\"class GameStateParameter\"\n\"GameStateParameter\"\n"
               "[GameStateParameter] \"GameStateParameter\"\n{\n    \"GameTimeFactor\" 60\n}\n");
    ASSERT_TRUE(state.Init());
    Cast* cast = CastManager::Instance()->GetCast("CountingState");
    ASSERT_NE(cast, nullptr);
    ASSERT_NE(cast->FindMember("GameStateParameter"), nullptr);
    EXPECT_EQ(cast->FindMember("GameStateParameter")->object, GameStateParameter::Instance());
    // At 60 game seconds per real second, one real second moves the clock from 8:00 to 8:01.
    state.LoadAllSettings();
    EXPECT_FLOAT_EQ(data->GetTime().GetFactor(), 60.0f);
    // One game minute per real second.
    data->Update(1.0f);
    EXPECT_EQ(data->GetTime().GetHour(), 8);
    EXPECT_EQ(data->GetTime().GetMinute(), 1);
    state.Exit();

    // A state whose file lacks the section runs at the speed read before.
    CountingState next;
    // Without the section, the next state's load leaves the factor at 60.
    disc.Write("common/settings/CountingState.txt", "# nothing for the clock\n");
    ASSERT_TRUE(next.Init());
    next.LoadAllSettings();
    EXPECT_FLOAT_EQ(data->GetTime().GetFactor(), 60.0f);
    next.Exit();
    // The cast held the singleton without owning it.
    EXPECT_TRUE(GameStateParameter::HasInstance());
}

// Loading the factor stores it in GameStateParameter but does not create GameData.
TEST_F(BaseStateTest, AClockSpeedReadBeforeTheGameDataExistsCreatesNone) {
    disc.Write("common/settings/CountingState.txt",
               "OBJECT START\n\"class GameStateParameter\"\n\"GameStateParameter\"\n"
               "[GameStateParameter] \"GameStateParameter\"\n{\n    \"GameTimeFactor\" 5\n}\n");
    ASSERT_TRUE(state.Init());
    state.LoadAllSettings();
    EXPECT_FLOAT_EQ(GameStateParameter::Instance()->GetGameTimeFactor(), 5.0f);
    EXPECT_FALSE(GameData::HasInstance());
    state.Exit();
}
